#include "common/CLocaleNumber.h"

#include <locale.h>
#include <stdlib.h>

namespace zarvo {

namespace {

// Created once and never freed: it serves every thread until the process ends.
locale_t CLocale() {
  static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

double ReadCLocaleDouble(const char* text) {
  if (!text) return 0.0;
  const locale_t locale = CLocale();
  if (!locale) return 0.0;
  return ::strtod_l(text, nullptr, locale);
}

}  // namespace zarvo
