#pragma once
// Judging typed answers. An answer text may hold alternatives in square
// brackets: "/" separates the choices of a group, a group without "/" is an
// optional part ("the [big] house"). The rules work on the Windows-1250 bytes
// of the texts; callers upper-case both sides first where case must not count.

#include <QString>
#include <QStringList>

#include <optional>

// 0 when Given counts as equal to Expected, -1 when not. Punctuation counts as
// a blank, runs of blanks as one, trailing blanks and blanks before ( ) - and
// punctuation not at all; only the first letter may differ in case.
int CompareAnswer(const QString &Expected, const QString &Given);

// Appends the variants of Text to List (emptied first with ClearFirst).
// "a[b/c]d" gives "acd", "abd". A "[" without its "]" leaves Text as its only
// variant; an expansion stops at MaxVariants, or when the texts it has built
// pass a few megabytes, keeping the variants it has.
void ExpandAlternatives(const QString &Text, bool ClearFirst, QStringList &List);
// The same, but a group without "/" is a fixed part, not an optional one.
void ExpandAlternativesStrict(const QString &Text, bool ClearFirst, QStringList &List);

// True when CompareAnswer(Variant, Given) is 0 for some variant of Text that
// ExpandAlternatives gives, whatever their number: Given is matched against
// the groups without building the variants, in time that grows with the two
// lengths only. Past bounds no exercise comes near (a Text longer than
// CompareAnswer compares, a Given of thousands of characters against deeply
// nested groups) the variants are expanded, within that expansion's bounds.
bool MatchesAnyVariant(const QString &Text, const QString &Given);

// The model answer: for a Text without "/", its first variant (every group
// left out, found without expanding Text); otherwise the last non-empty line
// of List (the variants of all answers of the item).
QString GetFirstVariant(const QStringList &List, const QString &Text);

// The model answer of an item's answers (their texts in order) without
// expanding them: a first answer without "/" with every group left out;
// otherwise the last answer that has a non-empty variant, with the first
// alternative of every group, optional parts included.
QString ModelVariant(const QStringList &Answers);

// How a variant follows a typed text: the one rule of every hint that
// follows what the learner types (FirstVariantFollowing, VariantFollows).
// Letters compare under the Windows-1250 case mapping.
enum class TFollow {
    Letters, // agrees with it at each of its positions, letter case aside; positions past the variant's end agree
    Words,   // its words (cut at blanks) equal the typed words in their places up to a typed word that only
             // begins the variant's word there, or to the typed text's end; or the variant ends where a typed
             // word ends, each of its words equal
};

// The first variant of Text that follows Typed and holds a character other
// than a blank, the choices of each group taken in their written order and an
// optional part before its absence; nothing when no variant does. The
// variants are not built: the work grows with the lengths of the two texts.
std::optional<QString> FirstVariantFollowing(const QString &Text, const QString &Typed, TFollow Follow);

// Whether Variant, read as it stands (a bracket is a plain character there),
// follows Typed and holds a character other than a blank: the test that
// FirstVariantFollowing puts to each variant, for a variant in hand.
bool VariantFollows(const QString &Variant, const QString &Typed, TFollow Follow);

constexpr int MaxVariants = 65535;
