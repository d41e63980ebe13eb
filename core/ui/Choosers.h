#pragma once
// The file and folder dialogs of every window, each behind a hook that tests
// replace so that no test blocks on a modal dialog. Filters are Qt filters
// (see ToQtFilter for the stored "Name|*.A;*.B" form). A start folder that
// does not exist is replaced by its nearest existing parent, for the hooks too.

#include <QString>
#include <QStringList>
#include <functional>

// Asks for a folder; "" when cancelled.
using TFolderChooser = std::function<QString(const QString &startFolder, const QString &title)>;
void SetFolderChooser(TFolderChooser chooser);   // nullptr: the platform's dialog
QString ChooseFolder(const QString &startFolder, const QString &title);

// Asks for one or (multiple) several existing files; empty when cancelled.
// filterIndex picks the filter shown first (0-based; out of range: the first).
using TOpenFileChooser = std::function<QStringList(const QString &startFolder, const QString &title,
                                                   const QString &filter, int filterIndex, bool multiple)>;
void SetOpenFileChooser(TOpenFileChooser chooser);   // nullptr: the platform's dialog
QStringList ChooseOpenFiles(const QString &startFolder, const QString &title, const QString &filter,
                            int filterIndex = 0, bool multiple = false);

// Asks for a file name to save under; "" when cancelled. The platform's
// dialog asks before replacing an existing file; defaultSuffix (no dot) is
// added to a name typed without an extension.
using TSaveFileChooser = std::function<QString(const QString &startFolder, const QString &title,
                                               const QString &filter, const QString &defaultSuffix,
                                               const QString &fileName)>;
void SetSaveFileChooser(TSaveFileChooser chooser);   // nullptr: the platform's dialog
QString ChooseSaveFile(const QString &startFolder, const QString &title, const QString &filter,
                       const QString &defaultSuffix = QString(), const QString &fileName = QString());
