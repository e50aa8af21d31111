#pragma once

#include <QString>

// When the program was built, as the compiler stamps it: "Jan 12 2017" and "17:40:58". The file that
// holds the stamp is compiled again whenever any source of the program changes.
QString buildDate();
QString buildTime();
