// SPDX-License-Identifier: GPL-3.0-or-later

#include "poemsource.h"

#include "exactdraw.h"

namespace Vellicor {

namespace {

QString printable(QString poem)
{
    return poem.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
}

} // namespace

PoemSource::PoemSource(const PoemRecipe &recipe, RandomSource &random)
    : m_recipe(recipe), m_random(random), m_composer(recipe.dataDir, random)
{}

bool PoemSource::load(DataError &error, bool *found)
{
    return m_composer.LoadTemplate(m_recipe.templateNo, error, found);
}

Poem PoemSource::next()
{
    return m_recipe.exact ? exact() : checked();
}

Poem PoemSource::exact()
{
    const ExactDraw drawn = drawExact(m_recipe.dataDir, templateText(), m_random);
    Poem poem;
    poem.passing = drawn.passing;
    switch (drawn.status) {
    case ExactDraw::Status::Accepted:
        poem.status = Poem::Status::Ready;
        poem.text = printable(drawn.poem);
        poem.draws = drawn.draws;
        break;
    case ExactDraw::Status::NeverPasses:
        poem.status = Poem::Status::NeverPasses;
        poem.reasons = drawn.reasons;
        break;
    case ExactDraw::Status::Failed:
        poem.status = Poem::Status::Failed;
        poem.error = drawn.error;
        break;
    }
    return poem;
}

Poem PoemSource::checked()
{
    // The question is never put to anyone: after the attempts allowed, the run
    // gives up. With the check off the first candidate is taken before it.
    const GenerationResult result = m_composer.Generate(
        m_recipe.checkMeter, [] { return false; }, m_recipe.attempts);
    Poem poem;
    switch (result.status) {
    case GenerationResult::Status::Accepted:
        poem.status = Poem::Status::Ready;
        poem.text = printable(result.poem);
        poem.draws = m_composer.lastDraws();
        break;
    case GenerationResult::Status::Stopped:
        poem.status = Poem::Status::GaveUp;
        break;
    case GenerationResult::Status::Failed:
        poem.status = Poem::Status::Failed;
        poem.error = result.error;
        break;
    }
    return poem;
}

} // namespace Vellicor
