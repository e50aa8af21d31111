#pragma once

#include <QString>

#include <optional>

// What renaming stores for a name the user typed over `current` (the name shown now): nothing when the
// text is unchanged; the empty text, which brings back the model name, when the text is empty or is
// the model name itself; otherwise the text exactly as typed.
std::optional<QString> nameToStore(const QString &typed, const QString &current, const QString &modelName);
