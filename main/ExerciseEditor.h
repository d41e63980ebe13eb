#pragma once
// The exercise editor as the main window's commands see it. The editor's
// own unit implements it; the program start registers it, and without one
// the Edit and New commands stay disabled.

#include <QString>
#include <QStringList>

class IExerciseEditor {
public:
    virtual ~IExerciseEditor() = default;
    // Loads the file into the current exercise and shows the editor modally,
    // only when the exercise then has a file name (a refused password or a
    // failed load shows nothing).
    virtual void EditFile(const QString &fileName) = 0;
    // Starts a new exercise of the kind code and shows the editor modally.
    // Gives the files the new exercises were saved in while it was open (the
    // one started here and any its New started), none an exercise opened.
    virtual QStringList NewExercise(int kind) = 0;
};

void RegisterExerciseEditor(IExerciseEditor *editor);   // nullptr: none
IExerciseEditor *ExerciseEditor();
