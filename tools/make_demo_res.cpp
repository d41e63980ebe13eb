// Builds the demo comment sets and resource archives from the text sources in
// demo/, so that no binary needs to be kept in the repository.
//
//   make_demo_res comments SOURCE_FOLDER TARGET_FOLDER
//       every "<set file>.txt" of SOURCE_FOLDER becomes "<set file>" in
//       TARGET_FOLDER. A source holds "Description1=..." and
//       "Description2=..." lines and one comment a line, "text|sound"
//       (the sound may be left out); lines starting with "#" are notes.
//   make_demo_res archive LIST TARGET_ARCHIVE
//       every line "member kind arguments" of LIST becomes a member:
//         tone HZ:MS ...           a WAV of sine tones played one after another
//         shape NAME #RRGGBB        a picture of a circle, square, triangle,
//                                   star or house, in the format of the
//                                   member's extension
//         file PATH                 a file, PATH relative to LIST's folder
//         button W H #RRGGBB [TEXT]  a skin bitmap of a rounded button of
//                                   that size and colour, with an optional
//                                   caption
//         backdrop W H #TOP #BOTTOM [large|small]  a window background: a
//                                   gradient from top to bottom under a darker
//                                   title band, with the rim of the session
//                                   window's shape when one is named
//   make_demo_res members LIST TARGET_FOLDER
//       the same members, each written as a file into TARGET_FOLDER.
#include <QBuffer>
#include <QColor>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtEndian>
#include <QtMath>

#include <vector>
#include <zip.h>

#include "core/comments.h"
#include "platform/Cp1250.h"
#include "platform/SafeFile.h"

namespace {

QTextStream &Err()
{
    static QTextStream err(stderr);
    return err;
}

QStringList SourceLines(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (QString line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) lines << line;
    }
    return lines;
}

bool BuildCommentSet(const QString &source, const QString &target)
{
    TComments set;
    for (const QString &line : SourceLines(source)) {
        if (line.startsWith(QLatin1String("Description1="))) {
            set.Description1 = line.section(QLatin1Char('='), 1);
        } else if (line.startsWith(QLatin1String("Description2="))) {
            set.Description2 = line.section(QLatin1Char('='), 1);
        } else {
            TWaveString &comment = set.Add().Comment;
            comment.Str = line.section(QLatin1Char('|'), 0, 0).trimmed();
            comment.Wave = line.section(QLatin1Char('|'), 1).trimmed();
        }
    }
    QString error;
    if (WriteFileSafely(target, set.SaveToBytes(), &error)) return true;
    Err() << "make_demo_res: " << target << ": " << error << "\n";
    return false;
}

int BuildComments(const QString &sourceFolder, const QString &targetFolder)
{
    QDir().mkpath(targetFolder);
    const QStringList sources = QDir(sourceFolder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    if (sources.isEmpty()) {
        Err() << "make_demo_res: no comment sets in " << sourceFolder << "\n";
        return 1;
    }
    for (const QString &name : sources)
        if (!BuildCommentSet(QDir(sourceFolder).filePath(name), QDir(targetFolder).filePath(name.chopped(4))))
            return 1;
    return 0;
}

// 16-bit mono PCM, each tone faded in and out so that it does not click.
QByteArray ToneWave(const QStringList &tones)
{
    constexpr int rate = 22050;
    QByteArray samples;
    for (const QString &tone : tones) {
        const double hertz = tone.section(QLatin1Char(':'), 0, 0).toDouble();
        const int count = rate * tone.section(QLatin1Char(':'), 1).toInt() / 1000;
        const int fade = qMin(count / 2, rate / 100);
        for (int i = 0; i < count; ++i) {
            double level = 0.35 * std::sin(2 * M_PI * hertz * i / rate);
            if (i < fade) level *= double(i) / fade;
            if (count - i < fade) level *= double(count - i) / fade;
            const qint16 sample = qToLittleEndian(static_cast<qint16>(level * 32767));
            samples.append(reinterpret_cast<const char *>(&sample), 2);
        }
    }
    auto word = [](QByteArray &out, quint16 v) { v = qToLittleEndian(v); out.append(reinterpret_cast<const char *>(&v), 2); };
    auto dword = [](QByteArray &out, quint32 v) { v = qToLittleEndian(v); out.append(reinterpret_cast<const char *>(&v), 4); };
    QByteArray wave("RIFF");
    dword(wave, 36 + samples.size());
    wave += "WAVEfmt ";
    dword(wave, 16);
    word(wave, 1);        // PCM
    word(wave, 1);        // mono
    dword(wave, rate);
    dword(wave, rate * 2);
    word(wave, 2);
    word(wave, 16);
    wave += "data";
    dword(wave, samples.size());
    return wave + samples;
}

QPainterPath ShapePath(const QString &shape, const QRectF &box)
{
    QPainterPath path;
    const QPointF c = box.center();
    const double r = qMin(box.width(), box.height()) / 2;
    if (shape == QLatin1String("circle")) {
        path.addEllipse(c, r, r);
    } else if (shape == QLatin1String("square")) {
        path.addRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
    } else if (shape == QLatin1String("triangle")) {
        path.moveTo(c.x(), c.y() - r);
        path.lineTo(c.x() + r, c.y() + r * 0.8);
        path.lineTo(c.x() - r, c.y() + r * 0.8);
        path.closeSubpath();
    } else if (shape == QLatin1String("star")) {
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 ? r * 0.45 : r;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF p(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
            i ? path.lineTo(p) : path.moveTo(p);
        }
        path.closeSubpath();
    } else if (shape == QLatin1String("house")) {
        path.addRect(QRectF(c.x() - r * 0.7, c.y() - r * 0.1, r * 1.4, r * 1.1));
        path.moveTo(c.x() - r, c.y() - r * 0.1);
        path.lineTo(c.x(), c.y() - r);
        path.lineTo(c.x() + r, c.y() - r * 0.1);
        path.closeSubpath();
    }
    return path;
}

QByteArray Encoded(const QImage &image, const QString &member)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray format = QFileInfo(member).suffix().toLower().toLatin1();
    return image.save(&buffer, format.constData(), 90) ? bytes : QByteArray();
}

QByteArray ShapePicture(const QString &shape, const QString &colour, const QString &member)
{
    const QPainterPath outline = ShapePath(shape, QRectF(20, 15, 120, 90));
    if (outline.isEmpty() || !QColor::isValidColorName(colour)) return {};
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(colour).darker(160), 3));
        painter.setBrush(QColor(colour));
        painter.drawPath(outline);
    }
    return Encoded(image, member);
}


QByteArray ButtonPicture(const QStringList &args, const QString &member)
{
    const int w = args.value(0).toInt(), h = args.value(1).toInt();
    const QColor colour(args.value(2));
    if (w <= 0 || h <= 0 || w > 1000 || h > 1000 || !colour.isValid()) return {};
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(221, 222, 254));   // the session windows' own colour around the corners
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, colour.lighter(135));
    fill.setColorAt(1, colour.darker(115));
    painter.setBrush(fill);
    painter.setPen(QPen(colour.darker(170), 1));
    const double radius = qMin(w, h) / 4.0;
    painter.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
    const QString caption = args.mid(3).join(QLatin1Char(' '));
    if (!caption.isEmpty()) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // As large as the height allows, shrunk until the caption fits the width.
        int size = qMax(8, qMin(h / 2, 18));
        font.setPixelSize(size);
        while (size > 8 && QFontMetrics(font).horizontalAdvance(caption) > w - 6) font.setPixelSize(--size);
        painter.setFont(font);
        painter.setPen(colour.lightness() > 150 ? QColor(0, 0, 128) : Qt::white);
        painter.drawText(QRect(0, 0, w, h), Qt::AlignCenter, caption);
    }
    painter.end();
    return Encoded(image, member);
}

QByteArray BackdropPicture(const QStringList &args, const QString &member)
{
    const int w = args.value(0).toInt(), h = args.value(1).toInt();
    const QColor top(args.value(2)), bottom(args.value(3));
    if (w <= 0 || h <= 0 || w > 2000 || h > 2000 || !top.isValid() || !bottom.isValid()) return {};
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, h);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillRect(image.rect(), fill);
    // A session window's outline, when named: the title band ends where the
    // window widens, and a rim follows the rounded edge, so that the picture
    // and the window's shape read as one.
    const QString shape = args.value(4);
    if (shape == QLatin1String("large") || shape == QLatin1String("small")) {
        const bool large = shape == QLatin1String("large");
        QPainterPath outline, wide;
        outline.addRoundedRect(QRectF(large ? QRect(0, 0, 601, 481) : QRect(0, 0, 544, 430)), 20, 20);
        wide.addRoundedRect(QRectF(large ? QRect(0, 28, 637, 408) : QRect(0, 27, 556, 351)), large ? 15 : 16,
                            large ? 15 : 16);
        outline = outline.united(wide);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(outline);
        painter.fillRect(QRect(0, 0, w, large ? 28 : 27), top.darker(130));
        painter.setPen(QPen(bottom.darker(140), 2));
        painter.drawLine(0, large ? 28 : 27, w, large ? 28 : 27);
        painter.setClipping(false);
        painter.setPen(QPen(top.darker(170), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    } else {
        painter.fillRect(QRect(0, 0, w, 34), top.darker(130));
        painter.setPen(QPen(bottom.darker(140), 2));
        painter.drawLine(0, 34, w, 34);
    }
    painter.end();
    return Encoded(image, member);
}

struct Member {
    QByteArray Name; // Windows-1250, as a Windows tool would store it
    QByteArray Bytes;
};

bool MakeMember(const QString &line, const QString &listFolder, Member &member)
{
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 3) return false;
    member.Name = ToCp1250(parts[0]);
    const QString &kind = parts[1];
    if (kind == QLatin1String("tone")) {
        member.Bytes = ToneWave(parts.mid(2));
    } else if (kind == QLatin1String("shape") && parts.size() == 4) {
        member.Bytes = ShapePicture(parts[2], parts[3], parts[0]);
    } else if (kind == QLatin1String("button")) {
        member.Bytes = ButtonPicture(parts.mid(2), parts[0]);
    } else if (kind == QLatin1String("backdrop")) {
        member.Bytes = BackdropPicture(parts.mid(2), parts[0]);
    } else if (kind == QLatin1String("file")) {
        QFile source(QDir(listFolder).filePath(parts.mid(2).join(QLatin1Char(' '))));
        if (source.open(QIODevice::ReadOnly)) member.Bytes = source.readAll();
    }
    return !member.Bytes.isEmpty();
}

bool MakeMembers(const QString &list, std::vector<Member> &members)
{
    for (const QString &line : SourceLines(list)) {
        Member member;
        if (!MakeMember(line, QFileInfo(list).absolutePath(), member)) {
            Err() << "make_demo_res: " << list << ": cannot make \"" << line << "\"\n";
            return false;
        }
        members.push_back(member);
    }
    return true;
}

int WriteMembers(const QString &list, const QString &targetFolder)
{
    std::vector<Member> members;
    if (!MakeMembers(list, members)) return 1;
    for (const Member &m : members) {
        const QString target = QDir(targetFolder).filePath(FromCp1250(m.Name));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QString error;
        if (!WriteFileSafely(target, m.Bytes, &error)) {
            Err() << "make_demo_res: " << target << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}

int BuildArchive(const QString &list, const QString &target)
{
    std::vector<Member> members;
    if (!MakeMembers(list, members)) return 1;
    QDir().mkpath(QFileInfo(target).absolutePath());
    int error = 0;
    // libzip writes a temporary file and renames it into place on closing.
    zip_t *archive = zip_open(QFile::encodeName(target).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        Err() << "make_demo_res: cannot create " << target << "\n";
        return 1;
    }
    for (const Member &m : members) {
        zip_source_t *source = zip_source_buffer(archive, m.Bytes.constData(), m.Bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, m.Name.constData(), source, ZIP_FL_ENC_RAW) : -1;
        // A fixed time keeps the archive the same from build to build.
        if (index < 0 || zip_file_set_mtime(archive, index, 1577880000, 0) != 0) {
            Err() << "make_demo_res: " << target << ": " << zip_strerror(archive) << "\n";
            zip_discard(archive);
            return 1;
        }
    }
    if (zip_close(archive) != 0) {
        Err() << "make_demo_res: " << target << ": " << zip_strerror(archive) << "\n";
        zip_discard(archive);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Captions are drawn with fonts, which need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("comments")) return BuildComments(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("archive")) return BuildArchive(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("members")) return WriteMembers(args[2], args[3]);
    Err() << "usage: make_demo_res comments SOURCE_FOLDER TARGET_FOLDER\n"
             "       make_demo_res archive LIST TARGET_ARCHIVE\n"
             "       make_demo_res members LIST TARGET_FOLDER\n";
    return 2;
}
