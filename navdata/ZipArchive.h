#pragma once
// Writing zip archives for the navigator: a tree export written anew, and
// resource archives that receive new members. Every archive is written to a
// temporary file beside it and renamed into place only when complete; a
// failure removes the temporary file, and so does the next start after a
// program that was stopped while writing.

#include <QString>
#include <vector>

struct TZipInput {
    QString File;   // the file on disk
    QString Name;   // the member's name in the archive
};

// Whether a member is stored without compression (already packed kinds).
bool StoredWithoutCompression(const QString &name);

// An archive holding exactly the files, deflated.
bool WriteNewZip(const QString &zipFile, const std::vector<TZipInput> &files, QString *error = nullptr);

// The archive source (or none when it does not exist) with the files added
// into target; a member of the same name (letter case ignored) is replaced.
// Packed kinds are stored, the rest deflated at level 9.
bool AddToZip(const QString &source, const QString &target, const std::vector<TZipInput> &files,
              QString *error = nullptr);

// The file that names the temporary archives being written (one path a
// line); none: no journal is kept.
void SetArchiveJournal(const QString &journalFile);
// Removes the temporary archives the journal names (a program stopped while
// writing left them), then the journal.
void RemoveUnfinishedArchives();
