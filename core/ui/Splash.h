#pragma once
// The start-up splash: the program's picture with a status line and a
// progress bar, shown while the main window is being created.

#include <QWidget>

class QLabel;
class QProgressBar;

class TSplashFrm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashFrm(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *lProgress;
    QProgressBar *dxfProgressBar1;

    // Shows Text, advances the progress bar by one and repaints at once (the
    // start-up work that follows gives the event loop no chance to).
    void SetStatus(const QString &Text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool FDrawn = false;   // drawn whole since it was shown
};

// Lives only while the program starts.
extern TSplashFrm *SplashFrm;

// Reads and decodes the splash picture of the program folder given on a
// thread of its own, so that it is ready when the splash is made: the start
// calls it before its application object exists. The splash made next takes
// it when its file is the one the splash shows, and reads its own otherwise.
void StartSplashPicture(const QString &programFolder);
