// The window side of the dictionary search: wait window, clipboard, the
// dictionary window and the font measurement.
#include "core/dictsearch.h"

#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/ui/mspl.h"

namespace {

// The installed dictionary window; while it is null a search still runs and still fills the
// clipboard, but no page is shown.
IDictionaryView *View = nullptr;
// An installed measure replaces the font's own metrics; while it is empty, DictTextMeasure falls
// back to FontMeasure.
TDictTextMeasure Measure;

TDictMeasure FontMeasure(const QFont &font)
{
    const QFontMetrics metrics(font);
    TDictMeasure m;
    // The height of a capital beside a descending letter, so one line spans both ascent and
    // descent.
    m.LineHeight = metrics.boundingRect(QStringLiteral("Wy")).height();
    // The metrics are captured by value, so the returned function stays usable after this call
    // returns.
    m.TextWidth = [metrics](const QString &text) { return metrics.horizontalAdvance(text); };
    return m;
}

}  // namespace

void SetDictionaryView(IDictionaryView *view) { View = view; }
IDictionaryView *DictionaryView() { return View; }
void SetDictTextMeasure(TDictTextMeasure measure) { Measure = std::move(measure); }
TDictMeasure DictTextMeasure(const QFont &font) { return Measure ? Measure(font) : FontMeasure(font); }

void DictionarySearch(const QString &text, int x, int y, int maxWidth, const QFont &font,
                      int leftOffset, TDictionaryResult &result)
{
    {
        // The inner scope hides the wait window, through TWaitShown's destructor, before the modal
        // dictionary window can open below.
        TWaitShown wait(MsplFrm, GetMessageText("hmsgDictionarySearch", "Searching..."));
        TDictSearchSetup setup;
        setup.DictDir = DataDir + "DICT/";
        setup.AddIniFile = AddIniFile;
        setup.PhrasesFirst = ZXOptions.PhrasesFirst;
        setup.PageHead = View ? View->PageHead() : DictPageHead();
        setup.NoDictionaryText = GetMessageText("hmsgNoDictionary", "No dictionary is installed.");
        const TDictMeasure measure = DictTextMeasure(font);
        const QString page = RunDictionarySearch(text, x, y, maxWidth, leftOffset, measure, setup, result);
        if (View) {
            if (!result.FoundWord.isEmpty()) {
                // A failure to select the found word is swallowed, so the page is still shown.
                try {
                    View->SelectFoundWord(result.FoundWord);
                } catch (...) {
                }
            }
            // The first search is recorded only while the view holds none, so later searches leave
            // its text, font and position as they were.
            if (View->FirstSearchEmpty()) View->SetFirstSearch(text, font, x, y);
            View->ShowPage(page);
        }
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(result.Clicked.trimmed());
    }
    // A window already showing just receives the new page; only a hidden one is opened modally.
    if (View && !View->IsShowing()) View->ShowModal();
}
