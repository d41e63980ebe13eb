#pragma once
// Names of sounds and pictures derived from the texts they belong to.

#include <QString>

// The text without its first "[...]" group, trimmed, followed by the
// extension (".mp3" or ".jpg"); "" when nothing is left of the text.
QString DerivedResourceName(const QString &text, const QString &extension);
// A picture or sound field of a picture row: a non-empty name without an
// extension gets the extension; then an answer with text gives its derived
// name. A name with an extension, or an empty one, stays as it is.
QString DeriveRowField(const QString &field, const QString &answer, const QString &extension);
