// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers of the window tests: answering modal windows from inside their own
// event loop, and finding controls by objectName.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// What the test saw of one modal window before its step answered it.
struct SeenModal
{
    QString className;
    QString title;
    QString text;  // a message box's text, an input dialog's prompt
    QString value; // the text an input dialog offered
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    Qt::WindowModality modality = Qt::NonModal;
};

// Answers the modal windows the code under test opens, one step for each in
// order, run from the window's own event loop. A window that its step leaves
// open, or one for which no step is left, is rejected and reported, so that a
// failing test ends instead of hanging.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;

    ModalScript(std::initializer_list<Step> steps = {}) : m_steps(steps)
    {
        ++live();
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::poll);
        m_timer.start(0);
    }
    ~ModalScript() override { --live(); }

    static int &live()
    {
        static int count = 0;
        return count;
    }

    ModalScript &then(const Step &step)
    {
        m_steps.append(step);
        return *this;
    }

    const QList<SeenModal> &seen() const { return m_seen; }
    // Every step ran, and no window had to be rejected.
    bool finished() const { return m_next == m_steps.size() && m_problems.isEmpty(); }
    QString report() const
    {
        QStringList lines = m_problems;
        if (m_next < m_steps.size())
            lines << QStringLiteral("%1 of %2 steps never ran")
                         .arg(m_steps.size() - m_next)
                         .arg(m_steps.size());
        return lines.join(u'\n');
    }

private:
    void poll()
    {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("modalScriptSeen").toBool())
            return;
        modal->setProperty("modalScriptSeen", true);
        m_seen.append(describe(modal));
        if (m_next < m_steps.size()) {
            m_steps[m_next++](modal);
            if (modal && modal->isVisible())
                m_problems << QStringLiteral("left open: ") + describeText(m_seen.last());
        } else {
            m_problems << QStringLiteral("unexpected: ") + describeText(m_seen.last());
        }
        if (modal && modal->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal.data()))
                dialog->reject();
            else
                modal->close();
        }
    }

    static SeenModal describe(QWidget *modal)
    {
        SeenModal seen;
        seen.className = QString::fromLatin1(modal->metaObject()->className());
        seen.title = modal->windowTitle();
        seen.modality = modal->windowModality();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
            seen.defaultButton = box->standardButton(box->defaultButton());
        } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
            seen.text = input->labelText();
            seen.value = input->textValue();
        }
        return seen;
    }
    static QString describeText(const SeenModal &seen)
    {
        return QStringLiteral("%1 \"%2\": %3").arg(seen.className, seen.title, seen.text);
    }

    QTimer m_timer;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    QList<SeenModal> m_seen;
    QStringList m_problems;
};

// Rejects, as a failure, any modal window that opens while no script runs.
class ModalGuard : public QObject
{
public:
    ModalGuard()
    {
        connect(&m_timer, &QTimer::timeout, this, [] {
            QWidget *modal = QApplication::activeModalWidget();
            if (ModalScript::live() > 0 || !modal || !modal->isVisible())
                return;
            const QString what = modal->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            QTest::qFail(qPrintable(QStringLiteral("unexpected modal window \"%1\"").arg(what)),
                         __FILE__, __LINE__);
        });
        m_timer.start(0);
    }

private:
    QTimer m_timer;
};

#define VERIFY_SCRIPT(script) QVERIFY2((script).finished(), qPrintable((script).report()))

// Clicks one of a message box's buttons.
inline ModalScript::Step press(QMessageBox::StandardButton button)
{
    return [button](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (QAbstractButton *b = box->button(button))
                b->click();
        }
    };
}

// Types text into an input dialog and accepts it; a null text keeps the offer.
inline ModalScript::Step answer(const QString &text = QString())
{
    return [text](QWidget *modal) {
        if (auto *input = qobject_cast<QInputDialog *>(modal)) {
            if (!text.isNull())
                input->setTextValue(text);
            input->accept();
        }
    };
}

inline ModalScript::Step cancel()
{
    return [](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    };
}

template <typename T> T *child(const QObject *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}
