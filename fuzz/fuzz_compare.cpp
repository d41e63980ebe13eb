// Typed answers: the model answer and the given one split at the first zero
// byte. Comparison, both expansions, matching without expanding, the
// model-answer pick and the variant a hint follows must finish within a
// bound and build a bounded number of characters; a short answer's match
// and model answer must agree with its variants. Only the expansions build
// the variants, each within its own bound; the rest reads the texts without
// expanding them.
#include "fuzz/FuzzSupport.h"

#include "core/compare.h"
#include "platform/Cp1250.h"

namespace {

// Variants may hold no more than the expansion's own bound (8 M characters).
constexpr qint64 MaxVariantChars = 8 * 1024 * 1024;

void Run(const QByteArray &input)
{
    const qsizetype cut = input.indexOf('\0');
    const QString expected = FromCp1250(cut < 0 ? input : input.left(cut));
    const QString given = cut < 0 ? QString() : FromCp1250(input.mid(cut + 1));
    const qint64 start = fuzz::CpuMs();
    CompareAnswer(expected, given);
    CompareAnswer(given, expected);
    for (bool strict : {false, true}) {
        QStringList variants;
        if (strict) ExpandAlternativesStrict(expected, true, variants);
        else ExpandAlternatives(expected, true, variants);
        fuzz::Require(variants.size() <= MaxVariants, "more variants than the cap");
        qint64 chars = 0;
        for (const QString &v : variants) chars += v.size();
        fuzz::Require(chars <= MaxVariantChars, "variants past the size bound");
        const QString first = GetFirstVariant(variants, expected);
        // A text this short always expands in full, so matching without
        // expanding must agree with the variants, and the model answer read
        // off a text without "/" must be the expansion's first variant.
        if (!strict && expected.size() <= 40) {
            bool any = false;
            for (const QString &v : std::as_const(variants)) any |= CompareAnswer(v, given) == 0;
            fuzz::Require(MatchesAnyVariant(expected, given) == any, "matching and expanding disagree");
            if (!expected.isEmpty() && !expected.contains(u'/'))
                fuzz::Require(first == variants.value(0), "the model answer is not the first variant");
        }
    }
    MatchesAnyVariant(expected, given);
    MatchesAnyVariant(given, expected);
    ModelVariant({expected, given});
    for (const TFollow follow : {TFollow::Letters, TFollow::Words}) FirstVariantFollowing(expected, given, follow);
    fuzz::CheckTime(start, 3000, "comparing and expanding an answer");
}

} // namespace

ZX_FUZZ_TARGET(Run)
