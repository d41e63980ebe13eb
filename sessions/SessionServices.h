#pragma once
// What the session windows use of the rest of the program: the main window's
// media object, the message boxes, the comment sets, the students file, the
// dictionary, help and window localization. The windows reach all of it
// through one replaceable object, so tests answer boxes, play no real sound
// and count the statistics records a session writes.

#include <QString>

#include <functional>

#include "core/students.h"
#include "core/ui/LazyPictures.h"

class QFont;
class QPixmap;
template <typename T> class QList;
class QImage;
class QWidget;
class QDialog;

// The four comment sets of the feedback.
enum class TCommentSet { Congratulations, CongratulationsH, Invectives, HintOver };

class TSessionServices {
public:
    virtual ~TSessionServices() = default;

    // --- sound (the main window's players and its playing flag) ---
    virtual bool SoundPlaying();
    virtual void SetSoundPlaying(bool playing);
    virtual QString LastSoundFile();
    // Plays a sound file or a sound name of the archives; nothing when sound
    // is off or the sound cannot be found.
    virtual void PlayWave(const QString &name);
    // The exercise's instruction sound of language 1 or 2.
    virtual void PlayInstructionSound(int language);
    virtual void CloseSnd();
    virtual void CloseMp3Player();
    // The media player (not the MP3 player) is still playing a sound.
    virtual bool SndPlaying();
    // The length of the last sound the media player started, in ms (with a
    // small margin); -1 when unknown.
    virtual int LastSoundLength();

    // --- the learner's voice ---
    virtual void StartRecording(const QString &fileName);
    virtual void StopRecording();
    virtual QString GetUserDataFolder();
    // Removes the learner's recording file (errors are the caller's to ignore).
    virtual void DeleteRecording();

    // --- pictures ---
    virtual bool LoadPictureFromZip(QImage &image, const QString &pictureName, const QString &zipFile);

    // --- message boxes (result codes of the program's boxes: 3 Yes) ---
    virtual int MessageBox(const QString &caption, const QString &soundFile, const QString &text, int icon,
                           int buttons);
    virtual bool MessageCheck(const QString &caption, const QString &soundFile, const QString &text,
                              const QString &checkCaption, bool checked);

    // --- comment sets: the current comment's text and sound, a new choice ---
    virtual QString CommentText(TCommentSet set);
    virtual void PlayCommentSound(TCommentSet set);
    virtual void PickRandomComment(TCommentSet set);

    // --- statistics: appends one record for the student, to the students
    // file and to the shared results file when one is set, as one change of
    // both as stored ---
    // student is the current one. Another program may have renamed or
    // deleted it since this program saw it stored: a renamed student's
    // record goes under its new name, which becomes the current student; for
    // a deleted one the learner is told and asked who is learning
    // (AskStudentName) before anything is stored. Either way the record is
    // kept, and a box says what became of the student. A file that cannot be
    // read or written, or that another program holds past the wait, is told
    // and the learner asked whether to try again, as long as it takes; one
    // who gives the shared results file up has the record stored in the
    // students file alone, and is told.
    virtual void AppendStatistics(const QString &student, const TStatItem &record);
    // The mixed-kind test's one record per exercise file, as one change of
    // the students file as stored: the student's record of the bare file
    // name updated (UpdatePercentRecord); a student the file never held gets
    // nothing, a renamed or deleted one is found, and a file that fails is
    // asked again, as for AppendStatistics. No shared file.
    virtual void UpdateTestStatistics(const QString &student, const QString &fileName, int percent, int questions,
                                      int correct, double durationDays);
    // Who is learning, once the current student is gone from the students
    // file: the student-name prompt's answer (it stores a new name itself),
    // the prompt offering current, the name the result was to go under.
    // Without a prompt installed, current as it is.
    virtual QString AskStudentName(const QString &current);

    // --- dictionary, help, handbook ---
    virtual void DictionarySearch(const QString &text, int x, int y, int maxWidth, const QFont &font,
                                  int leftOffset);
    // Topic 0 opens the table of contents.
    virtual void ShowHelp(int topic);
    virtual void ShowHandbook(int topic);

    // --- the frames of the recording indicator's animation ---
    virtual int RecordingFrameCount();
    virtual QPixmap RecordingFrame(int index);   // a null picture outside the frames

    // --- the main window's editing pictures (6 saves) ---
    virtual QPixmap EditPicture(int index);   // a null picture outside the list

    // --- a dialog shown modally; its result ---
    virtual int ExecDialog(QDialog *dialog);

    // --- window texts from the language file ---
    virtual void LoadFormTexts(QWidget *window, const QString &languageFile, const QString &section);
};

// The installed services; the program's own until a test installs others.
TSessionServices &SessionServices();
void SetSessionServices(TSessionServices *services);
// The main window's animation frames; nullptr: none.
void SetRecordingFrames(const QList<QPixmap> *frames);
// The main window's editing pictures, drawn on first use; nullptr: none.
void SetEditPictures(const TLazyPictures *pictures);
// The student-name prompt AskStudentName shows, offering a name; none:
// nothing is asked.
using TStudentNamePrompt = std::function<QString(const QString &offered)>;
void SetStudentNamePrompt(TStudentNamePrompt prompt);

