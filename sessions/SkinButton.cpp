#include "sessions/SkinButton.h"

#include <QPixmap>

TSkinButton::TSkinButton(const QString &name, const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setObjectName(name);
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
}

bool TSkinButton::LoadBitmap(const QByteArray &data)
{
    QPixmap picture;
    if (data.isEmpty() || !picture.loadFromData(data)) return false;
    setIcon(QIcon(picture));
    setIconSize(picture.size());
    setToolTip(text());
    setText(QString());
    setFlat(true);
    FHasBitmap = true;
    return true;
}
