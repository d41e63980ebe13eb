/*
 * The dictionary window: an index list, a text browser for the entry pages, a search line, and
 * commands that add, edit and delete entries. LoadIndex reads the index file in DataDir. Each
 * row's text before "=" is shown, and the whole row is kept as item data; its part after "=" is
 * what CollectEntryLines uses to pick the entry's lines from the dictionary file. Look-ups pass a
 * "*"-prefixed word to DictionarySearch. The window registers itself with SetDictionaryView when
 * created and unregisters when destroyed. Every editing command first passes PasswordGate; after a
 * save, the index is reloaded and a row is shown again.
 */
#include "authoring/dict.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "authoring/DictEditModel.h"
#include "authoring/dictedit.h"
#include "core/ui/FormTexts.h"
#include "core/ui/ZXMsgBox.h"
#include "core/ui/tools_ui.h"
#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/tools.h"
#include "core/help.h"
#include "platform/Cp1250.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/SafeFile.h"

TDictFrm *DictFrm = nullptr;

namespace {

// A link whose target holds this marker names a dictionary word after it.
const QString LinkMarker = QStringLiteral("**DI**");
const QString Caption = QStringLiteral("Zentarix 5");

// Set by SetDictPasswordPrompt. While it is empty, a dictionary protected by a password cannot be
// edited.
TDictPasswordPrompt PasswordPrompt;

void ShowError(const QString &text) { ZXMessageBox(Caption, QString(), text, 2, 0); }

// The platform's message for a file that cannot be read, in the interface language.
QString CannotOpen(const QString &file)
{
    // The file path fills the %s of whichever language's text is used.
    return FormatLocalMessage("hmsgCannotOpenFile", "Nie można otworzyć pliku \"%s\".", "Cannot open file \"%s\".", {file});
}

// Every part is followed by ";", the last one included: {"a","b"} gives "a;b;", and an empty list
// gives "".
QString JoinEach(const QStringList &parts)
{
    QString text;
    for (const QString &part : parts) text += part + ';';
    return text;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TDictFrm::TDictFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName("DictFrm");
    setWindowTitle("Dictionary search results");
    setFixedSize(492, 341);

    eSearch = new QLineEdit(this);
    eSearch->setObjectName("eSearch");
    lSearch = new QLabel(this);
    lSearch->setObjectName("lSearch");
    htmlBegin = new QPlainTextEdit(this);
    htmlBegin->setObjectName("htmlBegin");
    // A hidden holder for the page head lines, which PageHead reads back.
    htmlBegin->setPlainText(DictPageHead().join('\n'));
    htmlBegin->hide();
    btBack = MakeButton(this, "btBack", "Wstecz");
    btBack->hide();
    Button1 = MakeButton(this, "Button1", "Wstecz");
    Button1->hide();
    lbIDX = new QListWidget(this);
    lbIDX->setObjectName("lbIDX");
    lbIDX->setFixedWidth(149);
    lbIDX->setUniformItemSizes(true);
    lbIDX->setStyleSheet("QListWidget { background: white; color: navy; }"
                         "QListWidget::item { height: 13px; padding-left: 2px; }"
                         "QListWidget::item:selected { background: navy; color: white; }");
    // The filter looks at key presses in the list; see eventFilter.
    lbIDX->installEventFilter(this);
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName("WebBrowser1");
    // Clicks are not followed by the browser; each one goes to WebBrowser1BeforeNavigate2.
    WebBrowser1->setOpenLinks(false);
    btHelp = MakeButton(this, "btHelp", "Pomoc");
    btEdit = MakeButton(this, "btEdit", "Edytor wpisu");
    btAdd = MakeButton(this, "btAdd", QStringLiteral("Dodaj hasło"));
    btDelete = MakeButton(this, "btDelete", QStringLiteral("Usuń hasło"));
    btOK = MakeButton(this, "btOK", "OK");

    auto *top = new QHBoxLayout;
    top->addWidget(eSearch, 1);
    top->addWidget(lSearch);
    top->addWidget(btBack);
    auto *middle = new QHBoxLayout;
    middle->addWidget(lbIDX);
    middle->addWidget(WebBrowser1, 1);
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {btHelp, btEdit, btAdd, btDelete}) bottom->addWidget(b);
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    bottom->addWidget(btOK);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(4, 4, 4, 4);
    all->addLayout(top);
    all->addLayout(middle, 1);
    all->addLayout(bottom);

    connect(eSearch, &QLineEdit::returnPressed, this, &TDictFrm::eSearchKeyPress);
    // A single click looks the word up as well as a double click does.
    connect(lbIDX, &QListWidget::itemClicked, this, &TDictFrm::lbIDXDblClick);
    connect(lbIDX, &QListWidget::itemDoubleClicked, this, &TDictFrm::lbIDXDblClick);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &TDictFrm::WebBrowser1BeforeNavigate2);
    connect(btBack, &QPushButton::clicked, this, &TDictFrm::btBackClick);
    connect(Button1, &QPushButton::clicked, this, &TDictFrm::btBackClick);
    connect(btHelp, &QPushButton::clicked, this, &TDictFrm::btHelpClick);
    connect(btEdit, &QPushButton::clicked, this, &TDictFrm::btEditClick);
    connect(btAdd, &QPushButton::clicked, this, &TDictFrm::btAddClick);
    connect(btDelete, &QPushButton::clicked, this, &TDictFrm::btDeleteClick);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

    // Creation: the state cleared and the index loaded. A missing index is
    // said once, here, and does not stop the program; the search then says
    // that no dictionary is installed.
    PasswordGiven = false;
    FirstSearchText.clear();
    if (!LoadIndex()) ShowError(IndexError);
    SetDictionaryView(this);
}

TDictFrm::~TDictFrm()
{
    // Only clears the registration while it still points at this window, so another registered
    // window is not dropped.
    if (DictionaryView() == this) SetDictionaryView(nullptr);
}

bool TDictFrm::LoadIndex()
{
    // The list is cleared first, so a failed load leaves it empty and IndexError set.
    lbIDX->clear();
    IndexError.clear();
    const QString file = DataDir + DictIndexFileName;
    // A change of the dictionary stopped halfway is finished (or dropped) first.
    FinishFilesTogether({DataDir + DictFileName, file});
    QStringList rows;
    if (!QFileInfo(file).isFile() || !LoadStringsFromFile(rows, file)) {
        IndexError = CannotOpen(file);
        return false;
    }
    for (const QString &row : rows) {
        auto *item = new QListWidgetItem(IndexRowWord(row));
        // The row's word is shown and the whole row is kept for editing and deleting.
        item->setData(Qt::UserRole, row);
        lbIDX->addItem(item);
    }
    return true;
}

QString TDictFrm::IndexRowWord(const QString &row)
{
    // The text before the first "=", or the whole row when it has none.
    const int eq = row.indexOf('=');
    return eq < 0 ? row : row.left(eq);
}

int TDictFrm::FindIndexRow(const QString &First, const QString &Second) const
{
    // Comparison is exact and case-sensitive. The first row equal to First wins at once; failing
    // that, the last row equal to Second; −1 when neither is found.
    int second = -1;
    for (int i = 0; i < lbIDX->count(); ++i) {
        const QString word = lbIDX->item(i)->text();
        if (word == First) return i;
        if (word == Second) second = i;
    }
    return second;
}

QStringList TDictFrm::PageHead() const { return htmlBegin->toPlainText().split('\n'); }

void TDictFrm::ShowPage(const QString &fileName)
{
    QByteArray bytes;
    // A file that cannot be read leaves the page as it was.
    if (!ReadWholeFile(fileName, bytes)) return;
    // Qt's HTML reader takes an unclosed LINK outside the head for a container
    // and swallows the body into it: hand it the self-closing form.
    static const QRegularExpression link(QStringLiteral("<link([^>]*[^/>])>"),
                                         QRegularExpression::CaseInsensitiveOption);
    // The file is read as Windows-1250. "<link href=\"a.css\">" becomes "<link href=\"a.css\"/>";
    // an already self-closing tag does not match, because the last character before ">" must not
    // be "/".
    const QString html = FromCp1250(bytes).replace(link, QStringLiteral("<link\\1/>"));
    // Relative images and style sheets resolve from the page's own folder.
    WebBrowser1->setSearchPaths({QFileInfo(fileName).absolutePath()});
    WebBrowser1->setHtml(html);
}

void TDictFrm::SelectFoundWord(const QString &word)
{
    // Passing the word as both arguments means only an exact match is selected; −1 clears the
    // current row.
    lbIDX->setCurrentRow(FindIndexRow(word, word));
}

// Kept for btBackClick until done() clears the text.
void TDictFrm::SetFirstSearch(const QString &text, const QFont &font, int x, int y)
{
    FirstSearchText = text;
    FirstSearchFont = font;
    FirstSearchX = x;
    FirstSearchY = y;
}

void TDictFrm::SearchWord(const QString &text, TDictionaryResult &result)
{
    // Errors come out as EZXError, which each caller handles.
    DictionarySearch(text, 1, 1, 100, lSearch->font(), 0, result);
}

void TDictFrm::LookUp(const QString &text)
{
    TDictionaryResult result;
    try {
        SearchWord(text, result);
    } catch (const EZXError &e) {
        // The search result itself is not used here.
        ZXMessageBox("Zentarix 5", QString(), e.Message, 2, 0);
    }
}

void TDictFrm::eSearchKeyPress()
{
    const QString typed = eSearch->text();
    // The key is in lower case and cut at "=", so "Dom=x" looks for the row "dom"; the search
    // itself gets the text as typed.
    QString key = LowerCaseCp1250(typed);
    if (key.contains('=')) key.truncate(key.indexOf('='));
    TDictionaryResult result;
    try {
        SearchWord("*" + typed, result);
    } catch (const EZXError &) {
        // The selection below is still updated.
    }
    // An exact row for the key wins; otherwise the row of the word the search reported.
    lbIDX->setCurrentRow(FindIndexRow(key, result.FoundWord));
    lbIDX->viewport()->update();
}

void TDictFrm::lbIDXDblClick()
{
    QListWidgetItem *item = lbIDX->currentItem();
    // Needs a selected current item with a non-empty word.
    if (!item || !item->isSelected() || item->text().isEmpty()) return;
    LookUp("*" + item->text());
}

void TDictFrm::WebBrowser1BeforeNavigate2(const QUrl &url)
{
    const QString target = url.toString(QUrl::FullyEncoded);
    const int at = target.indexOf(LinkMarker);
    if (at >= 0) {
        // The marker is searched in the encoded target, and the rest is then percent-decoded:
        // "**DI**dom%C3%B3w" gives "domów", which is reduced to Windows-1250 characters.
        const QString word = QUrl::fromPercentEncoding(target.mid(at + LinkMarker.size()).toUtf8());
        LookUp("*" + ReduceToCp1250(word));
        return;
    }
    // Other links leave the program only for the web and mail.
    const QString scheme = url.scheme().toLower();
    // Links with any other scheme do nothing.
    if (scheme == "http" || scheme == "https" || scheme == "mailto") QDesktopServices::openUrl(url);
}

void TDictFrm::btBackClick()
{
    TDictionaryResult result;
    try {
        // Repeats the window's first search with its stored position and font.
        DictionarySearch(FirstSearchText, FirstSearchX, FirstSearchY, 1000, FirstSearchFont, 0, result);
    } catch (const EZXError &e) {
        ZXMessageBox("Zentarix 5", QString(), e.Message, 2, 0);
    }
}

void TDictFrm::btHelpClick()
{
    ShowHelpTopic(HelpTopic);
}

void SetDictPasswordPrompt(TDictPasswordPrompt prompt) { PasswordPrompt = std::move(prompt); }

bool TDictFrm::PasswordGate()
{
    // Another program on the data folder may have set the password since.
    TakeStoredPassword();
    // No password set, or one already given this run, lets the command through.
    if (ZXOptions.Program.ProtectPassword.isEmpty() || PasswordGiven) return true;
    // No prompt set, or a refused prompt, stops the command.
    if (!PasswordPrompt || !PasswordPrompt()) return false;
    // Asked once a run, however often the window closes.
    PasswordGiven = true;
    return true;
}

bool TDictFrm::SelectedRow(int &row, QString &text) const
{
    QListWidgetItem *item = lbIDX->currentItem();
    // Only a current item that is also selected counts; text is the whole index row.
    if (!item || !item->isSelected()) return false;
    row = lbIDX->row(item);
    text = item->data(Qt::UserRole).toString();
    return true;
}

void TDictFrm::ShowIndexRow(int row)
{
    // A failed reload is reported, and then the empty list makes the method return.
    if (!LoadIndex()) ShowError(IndexError);
    if (lbIDX->count() == 0 || row < 0) return;
    // The row is clamped to the last one. With 10 rows and row 9 deleted, 9 rows remain and row 8
    // is shown.
    lbIDX->setCurrentRow(std::min(row, lbIDX->count() - 1));
    lbIDXDblClick();
}

void TDictFrm::btEditClick()
{
    if (!PasswordGate()) return;
    int row = -1;
    QString text;
    if (!SelectedRow(row, text)) return;
    // The part after "=" picks the entry's lines; a row without "=" passes "".
    const int eq = text.indexOf('=');
    QStringList dictionary, lines, numbers;
    QString error;
    if (!LoadStringsFromFile(dictionary, DataDir + DictFileName)) {
        ShowError(CannotOpen(DataDir + DictFileName));
        return;
    }
    // Each line goes to the editor with its own number, or Edit stops here.
    if (!CollectEntryLines(dictionary, eq < 0 ? QString() : text.mid(eq + 1), lines, numbers, error)) {
        ShowError(error);
        return;
    }
    // Noted before the editor opens, so FAddedFrom holds the dictionary's size from before any
    // edit.
    NoteLineCount(dictionary.size());
    TDictEditFrm editor(this);
    editor.IsNewEntry = false;
    editor.AddedFrom = FAddedFrom;
    editor.eItem->setText(IndexRowWord(text));
    editor.LoadEntryLines(JoinEach(lines));
    editor.LoadEntryNumbers(JoinEach(numbers));
    editor.exec();
    // After a save, the index is reloaded and the same row is shown.
    if (editor.Saved) ShowIndexRow(row);
}

void TDictFrm::btAddClick()
{
    if (!PasswordGate()) return;
    QString word;
    if (!InputQueryDlg(GetLocalMessageText("hmsgDictNewEntryCaption", "Nowe hasło", "New entry"),
                       GetLocalMessageText("hmsgDictNewEntryPrompt", "Podaj nowe hasło", "Type the new entry"), word))
        return;
    // Surrounding blanks are trimmed and the word is reduced to Windows-1250 characters; an empty
    // result stops the command.
    word = ReduceToCp1250(word.trimmed());
    if (word.isEmpty()) return;
    if (!DictTextAllowed(word, true)) {
        ShowError(GetLocalMessageText("hmsgDictWordChars",
                                      QStringLiteral("Hasło nie może zawierać znaków \";\", \"=\", \"[\" ani \"]\"."),
                                      QStringLiteral("The entry cannot hold \";\", \"=\", \"[\" or \"]\".")));
        return;
    }
    // Exact: a word differing only in letter case is an entry of its own.
    const int found = FindIndexRow(word, word);
    if (found >= 0) {
        if (ZXMessageBox(Caption, QString(),
                         GetLocalMessageText("hmsgDictEditExisting",
                                             "To hasło jest już na liście haseł. Czy chcesz je wyedytować?",
                                             "This entry is already in the list of entries. Do you want to edit it?"),
                         0, 2)
            != ZXResultYes)
            return;
        // The existing entry is selected and shown, and then edited; PasswordGate passes again
        // because it has just succeeded.
        lbIDX->setCurrentRow(found);
        TDictionaryResult result;
        try {
            SearchWord("*" + word, result);
        } catch (const EZXError &) {
            // The editor opens all the same.
        }
        btEditClick();
        return;
    }
    // Counted only while no count is held yet; an unreadable dictionary notes nothing.
    if (FAddedFrom < 0) {
        QStringList dictionary;
        if (LoadStringsFromFile(dictionary, DataDir + DictFileName)) NoteLineCount(dictionary.size());
    }
    TDictEditFrm editor(this);
    editor.IsNewEntry = true;
    editor.eItem->setText(word);
    editor.LoadEntryLines(QString());
    editor.LoadEntryNumbers(QString());
    editor.exec();
    if (!editor.Saved) return;
    if (!LoadIndex()) {
        ShowError(IndexError);
        return;
    }
    // The index is reloaded and the new word is looked for by exact match; when it is missing,
    // nothing is selected.
    const int added = FindIndexRow(word, word);
    if (added < 0) return;
    lbIDX->setCurrentRow(added);
    lbIDXDblClick();
}

void TDictFrm::btDeleteClick()
{
    if (!PasswordGate()) return;
    int row = -1;
    QString text;
    if (!SelectedRow(row, text)) return;
    if (ZXMessageBox(Caption, QString(),
                     GetLocalMessageText("hmsgDictDeleteEntry", "Czy na pewno chcesz usunąć całkowicie to hasło?",
                                         "Are you sure you want to delete this entry completely?"),
                     0, 2)
        != ZXResultYes)
        return;
    // Both files are loaded together, so the delete changes the dictionary and its index as one.
    TDictFiles files(DataDir + DictFileName, DataDir + DictIndexFileName);
    QString error;
    if (!files.Load(error)) {
        ShowError(error);
        return;
    }
    NoteLineCount(files.Dictionary.size());
    // On any failure the error is shown and the index is not reloaded.
    if (!ApplyEntryDelete(files, row, text, error, FAddedFrom) || !files.Save(error)) {
        ShowError(error);
        return;
    }
    // The same place now holds the next word.
    ShowIndexRow(row);
}

void TDictFrm::NoteLineCount(qsizetype lines)
{
    // Only the first count is kept; a negative value means none has been noted yet.
    if (FAddedFrom < 0) FAddedFrom = int(lines);
}

void TDictFrm::showEvent(QShowEvent *event)
{
    // On each showing the captions are reloaded, the search line is emptied, and the three editing
    // buttons follow the DictionaryEditEnabled option.
    LoadFormTexts(this, ZXOptions.Language.FileName, "DictCaptions");
    eSearch->clear();
    for (QPushButton *b : {btAdd, btEdit, btDelete}) b->setEnabled(ZXOptions.DictionaryEditEnabled);
    QDialog::showEvent(event);
}

void TDictFrm::done(int result)
{
    // The next search that reaches the window becomes its first search.
    FirstSearchText.clear();
    QDialog::done(result);
}

bool TDictFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbIDX && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A typed character moves the selection first; the look-up follows it.
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            QMetaObject::invokeMethod(this, &TDictFrm::lbIDXDblClick, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}
