// Dictionary entry lines as the entry editor loads them: cut into pieces
// and rows, composed again from the unedited rows to the same bytes, and
// composed after an edit (a meaning, a form and a sub-entry changed) into a
// line that loads again; the index rows of the line's words on the way.
#include "fuzz/FuzzSupport.h"

#include "authoring/DictEditModel.h"
#include "core/tools.h"

namespace {

void Line(const QString &line)
{
    QString joined;
    for (const TDictPiece &piece : SplitDictPieces(line)) joined += piece.Raw;
    fuzz::Require(joined == line, "the pieces of a line are not the line");
    const TDictLine loaded = LoadDictLine(line);
    fuzz::Require(ComposeDictLine(loaded, loaded.PartOfSpeech, loaded.Headword, loaded.Forms, loaded.Meanings,
                                  loaded.Phrasal)
                      == line,
                  "an unedited line is written back other");
    if (loaded.HeadPiece < 0) return;
    TDictRows forms = loaded.Forms, meanings = loaded.Meanings, phrasal = loaded.Phrasal;
    if (!forms.isEmpty()) forms.first().Text = QStringLiteral("edited");
    if (!meanings.isEmpty()) meanings.removeFirst();
    meanings.append(TDictRow{QStringLiteral("[znaczenie]"), QStringLiteral("new"), -1, {}});
    if (!phrasal.isEmpty()) phrasal.last().Children.clear();
    const QString edited = ComposeDictLine(loaded, loaded.PartOfSpeech, loaded.Headword + QStringLiteral("x"), forms,
                                           meanings, phrasal);
    const TDictLine again = LoadDictLine(edited);
    fuzz::Require(again.HeadPiece >= 0, "an edited line lost its headword");
    DictTextAllowed(loaded.Headword, true);
}

void Run(const QByteArray &input)
{
    int n = 0;
    for (const QString &line : SplitTextLines(input)) {
        if (++n > 32) break;
        Line(line);
        const QString word = DictIndexWord(line);
        const QStringList numbers = DictIndexNumbers(line);
        DictIndexRow(word, numbers);
    }
}

} // namespace

ZX_FUZZ_TARGET(Run)
