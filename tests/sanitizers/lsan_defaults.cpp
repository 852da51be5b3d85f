// SPDX-License-Identifier: GPL-3.0-or-later

// Linked into every program of a VELLICOR_SANITIZE build, so that the
// suppressions apply wherever it runs (ctest, xvfb-run, by hand) without
// LSAN_OPTIONS; options given there still come on top.
extern "C" const char *__lsan_default_options()
{
    return "suppressions=" VELLICOR_LSAN_SUPPRESSIONS;
}
