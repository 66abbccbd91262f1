#ifndef ZARVO_COMMON_C_LOCALE_NUMBER_H
#define ZARVO_COMMON_C_LOCALE_NUMBER_H

namespace zarvo {

// Reads a number from outside text (files, feeds, replies) as atof does,
// except that the decimal separator is always '.': the process locale, which
// a program takes from the user's environment, never changes what a file
// means. Leading blanks are skipped; text that is no number gives 0.
double ReadCLocaleDouble(const char* text);

}  // namespace zarvo

#endif
