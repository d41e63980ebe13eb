// Draws the pictures of the message boxes and the splash, and synthesizes the
// demo effect sounds, so that no picture or sound needs to be kept in the
// repository.
//
//   make_demo_media pictures FOLDER
//       FOLDER/Mes_quest.jpg, Mes_info.jpg, Mes_exclam.jpg, Mes_infoans.jpg,
//       Mes_update.jpg, Mes_tip.jpg, about.jpg (members of the interface
//       archive) and splash.jpg
//   make_demo_media wallpapers FOLDER
//       the five background pictures FOLDER/*.jpg of the wallpaper archive
//   make_demo_media sounds FOLDER [--silent-mp3 | --mp3-sources FOLDER2]
//       FOLDER/FXGRA/*.wav and FOLDER/FXINV/*.wav; the MP3 effects either as
//       WAV sources in FOLDER2 (for an MP3 encoder to turn into FOLDER/...mp3)
//       or, without an encoder, written directly as silent MP3 frames
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtEndian>
#include <QtMath>

#include <cstdio>
#include <jpeglib.h>
#include <vector>

#include "core/media.h"
#include "platform/SafeFile.h"

namespace {

// One stream on stderr, created on first use, serves every message of the tool.
QTextStream &Err()
{
    static QTextStream err(stderr);
    return err;
}

// Converts to RGB888 so that each scan line is width × 3 bytes in R, G, B order, matching
// input_components 3 and JCS_RGB. It compresses into a libjpeg memory buffer at quality 90 and
// then writes the bytes through WriteFileSafely, making the folder first. The colour space is set
// before jpeg_set_defaults because libjpeg picks its defaults from it.
bool SaveJpeg(const QImage &source, const QString &fileName)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg's row type is non-const, so the image's read-only scan line is cast to it.
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the compressor is destroyed and the buffer is freed, because
    // jpeg_mem_dest leaves the buffer to the caller.
    const QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    jpeg_destroy_compress(&info);
    free(buffer);
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    return WriteFileSafely(fileName, bytes);
}

// --- pictures ---

// The face of a message box: a soft panel with a rounded frame and, in the
// left margin, a round badge with the box's sign.
QImage BoxFace(int w, int h, QColor tint, const QString &sign)
{
    // Every pixel is painted by the fillRect below, so the image's uninitialised start never
    // shows.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, h);
    back.setColorAt(0, QColor(0xFA, 0xFB, 0xFF));
    back.setColorAt(1, tint.lighter(180));
    p.fillRect(image.rect(), back);
    p.setPen(QPen(tint.darker(120), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), 10, 10);
    // A band behind the buttons.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(tint.red(), tint.green(), tint.blue(), 40));
    // The band runs from 42 px above the bottom to 8 px above it: for h = 200 it covers y 158 to
    // 192.
    p.drawRoundedRect(QRectF(8, h - 42, w - 16, 34), 8, 8);
    // The badge.
    const QRectF badge(12, 30, 44, 44);
    // The badge spans 12–56 × 30–74 with its centre at (34, 52). The gradient's centre is moved 8
    // px up and left to (26, 44), which puts the light spot at the upper left.
    QRadialGradient ball(badge.center() - QPointF(8, 8), 30);
    ball.setColorAt(0, tint.lighter(150));
    ball.setColorAt(1, tint.darker(110));
    p.setBrush(ball);
    p.setPen(QPen(tint.darker(150), 1.5));
    p.drawEllipse(badge);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // An empty sign, as TipFace passes, draws nothing and leaves a plain badge.
    p.drawText(badge, Qt::AlignCenter, sign);
    return image;
}

QImage Splash()
{
    QImage image(360, 240, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 360, 240);
    back.setColorAt(0, QColor(0x1B, 0x3A, 0x6B));
    back.setColorAt(1, QColor(0x3C, 0x8D, 0xBC));
    p.fillRect(image.rect(), back);
    // Speech bubbles: the two languages of the drills.
    const struct { QRectF Box; QColor Colour; const char *Text; } bubbles[] = {
        {QRectF(24, 22, 120, 64), QColor(0xF2, 0xC1, 0x4E), "ABC"},
        {QRectF(210, 40, 120, 64), QColor(0xE8, 0x6A, 0x5C), "ĄĘŻ"},
    };
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(26);
    small.setBold(true);
    for (const auto &b : bubbles) {
        p.setPen(Qt::NoPen);
        p.setBrush(b.Colour);
        p.drawRoundedRect(b.Box, 16, 16);
        p.setFont(small);
        p.setPen(QColor(0x1B, 0x3A, 0x6B));
        // The texts are stored as UTF-8 literals, so fromUtf8 keeps the non-ASCII letters of the
        // second bubble.
        p.drawText(b.Box, Qt::AlignCenter, QString::fromUtf8(b.Text));
    }
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 104, 360, 50), Qt::AlignCenter, QStringLiteral("Zentarix 5.0"));
    // Light field under the progress bar and the status line.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    // The field covers y 158 to 234, which leaves 6 px of the gradient at the bottom of the 240 px
    // picture.
    p.drawRoundedRect(QRectF(12, 158, 336, 76), 10, 10);
    return image;
}

// The tip of the day's face: a light panel with a bulb in the left margin
// and a band behind the check box and the buttons.
QImage TipFace()
{
    // The bulb is painted over BoxFace's empty badge (12–56 × 30–74). The glass spans 22–46 ×
    // 38–62 and the base 29–39 × 62–69, so both stay inside the badge.
    QImage image = BoxFace(390, 230, QColor(0xE0, 0xA8, 0x20), QString());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF4, 0xB0));
    p.drawEllipse(QRectF(22, 38, 24, 24));
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawRect(QRectF(29, 62, 10, 7));
    return image;
}

// The about box's face: a title band with the program's name over a soft page.
QImage AboutFace()
{
    QImage image(400, 450, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, 450);
    back.setColorAt(0, QColor(0x1B, 0x3A, 0x6B));
    // Stops only 0.01 apart give a hard edge near y 144 to 149 of 450, which splits the dark title
    // band from the light page.
    back.setColorAt(0.32, QColor(0x3C, 0x8D, 0xBC));
    back.setColorAt(0.33, QColor(0xF4, 0xF6, 0xFC));
    back.setColorAt(1, QColor(0xDD, 0xE6, 0xF6));
    p.fillRect(image.rect(), back);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(36);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 40, 400, 60), Qt::AlignCenter, QStringLiteral("Zentarix 5"));
    p.setPen(QPen(QColor(0x1B, 0x3A, 0x6B), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 1.5, 397, 447), 10, 10);
    return image;
}

// The background pictures: five drawn landscapes.
QImage Landscape(int scene)
{
    // scene must be 0 to 4: it indexes looks directly, and MakeWallpapers passes exactly those
    // values.
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const struct { QColor SkyTop, SkyBottom, Sun, Near, Far; double SunX, SunY; } looks[5] = {
        {QColor(0x2A, 0x4E, 0x9A), QColor(0xF6, 0xB2, 0x6B), QColor(0xFF, 0xE0, 0x80), QColor(0x3E, 0x5A, 0x3A), QColor(0x6A, 0x6E, 0x9A), 0.7, 0.45},
        {QColor(0x4F, 0xA3, 0xE0), QColor(0xD8, 0xF0, 0xFF), QColor(0xFF, 0xF6, 0xC0), QColor(0x1E, 0x6F, 0xA8), QColor(0x3C, 0x9A, 0xCC), 0.25, 0.25},
        {QColor(0x05, 0x0A, 0x28), QColor(0x1C, 0x2A, 0x5A), QColor(0xF0, 0xF0, 0xE0), QColor(0x10, 0x18, 0x20), QColor(0x22, 0x2C, 0x48), 0.8, 0.18},
        {QColor(0x78, 0xC0, 0xF0), QColor(0xE8, 0xF6, 0xFF), QColor(0xFF, 0xF0, 0x90), QColor(0x58, 0xA8, 0x3C), QColor(0x8C, 0xC8, 0x60), 0.15, 0.2},
        {QColor(0x3A, 0x20, 0x5A), QColor(0xE8, 0x80, 0x60), QColor(0xFF, 0xC8, 0x70), QColor(0x28, 0x22, 0x30), QColor(0x50, 0x40, 0x60), 0.5, 0.55},
    };
    const auto &look = looks[scene];
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, look.SkyTop);
    sky.setColorAt(0.7, look.SkyBottom);
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    if (scene == 2)
        for (int i = 0; i < 120; ++i) {
            p.setBrush(QColor(255, 255, 255, 120 + (i * 37) % 135));
            p.drawEllipse(QPointF((i * 139) % 800, (i * 71) % 380), 1.2, 1.2);
        }
    p.setBrush(look.Sun);
    // The sun's place is a fraction of the picture: scene 0 puts it at (560, 270) with radius 46.
    p.drawEllipse(QPointF(800 * look.SunX, 600 * look.SunY), 46, 46);
    // Two rows of hills, or a sea with a shore, or roofs of a town.
    QPainterPath far, near;
    far.moveTo(0, 600);
    near.moveTo(0, 600);
    // Each outline gets a point every 20 px, 41 points from x = 0 to 800 inclusive.
    for (int x = 0; x <= 800; x += 20) {
        const double t = x / 800.0;
        if (scene == 4) {
            // Roofs step by 40 px every 60 px, and a 60 px spike rises where x mod 140 < 20. For x
            // = 140: (140/60) mod 3 = 2 gives 380 − 80 = 300, and the spike makes it 240.
            far.lineTo(x, 380 - ((x / 60) % 3) * 40 - (x % 140 < 20 ? 60 : 0));
            near.lineTo(x, 470 - ((x / 40) % 2) * 30);
        } else {
            // The hills are sines with 2 + scene half-periods across the width. Scene 1 scales
            // them to 10 % and 20 %, which flattens them into sea and shore. For scene 0 at x =
            // 200, sin(π/2) = 1 gives y = 300.
            far.lineTo(x, 380 - 80 * std::sin(t * M_PI * (2 + scene)) * (scene == 1 ? 0.1 : 1));
            near.lineTo(x, 470 - 50 * std::sin(t * M_PI * (3 + scene) + 1) * (scene == 1 ? 0.2 : 1));
        }
    }
    // Both paths are closed along the bottom corners so they fill as solid shapes. The near one is
    // painted second and covers the far one.
    far.lineTo(800, 600);
    near.lineTo(800, 600);
    p.setBrush(look.Far);
    p.drawPath(far);
    p.setBrush(look.Near);
    p.drawPath(near);
    if (scene == 4) {
        p.setBrush(QColor(0xFF, 0xD8, 0x70));
        // Forty 6 × 9 windows are placed by the same fixed arithmetic, in x 6 to 785 and y 480 to
        // 579.
        for (int i = 0; i < 40; ++i) p.drawRect(QRectF((i * 97) % 780 + 6, 480 + (i * 53) % 100, 6, 9));
    }
    return image;
}

bool MakeWallpapers(const QString &folder)
{
    // The order of the names follows the order of looks in Landscape.
    const char *names[5] = {"Mountains.jpg", "Seaside.jpg", "Night.jpg", "Meadow.jpg", "Town.jpg"};
    for (int i = 0; i < 5; ++i)
        if (!SaveJpeg(Landscape(i), folder + QLatin1Char('/') + QString::fromLatin1(names[i]))) {
            Err() << "cannot write " << names[i] << "\n";
            return false;
        }
    return true;
}

// Every picture is drawn before the first one is saved. The first failed write stops the rest, and
// the files already written stay.
bool MakePictures(const QString &folder)
{
    const QColor blue(0x2E, 0x6D, 0xB4), green(0x2F, 0x9E, 0x5A), orange(0xE0, 0x8A, 0x1E);
    const struct { const char *Name; QImage Image; } pictures[] = {
        {"Mes_quest.jpg", BoxFace(350, 200, blue, QStringLiteral("?"))},
        {"Mes_info.jpg", BoxFace(350, 200, green, QStringLiteral("i"))},
        {"Mes_exclam.jpg", BoxFace(350, 200, orange, QStringLiteral("!"))},
        {"Mes_infoans.jpg", BoxFace(613, 200, green, QStringLiteral("i"))},
        {"Mes_update.jpg", BoxFace(500, 300, blue, QStringLiteral("\u2193"))},
        {"splash.jpg", Splash()},
        {"Mes_tip.jpg", TipFace()},
        {"about.jpg", AboutFace()},
    };
    for (const auto &picture : pictures)
        if (!SaveJpeg(picture.Image, folder + QLatin1Char('/') + QString::fromLatin1(picture.Name))) {
            Err() << "cannot write " << picture.Name << "\n";
            return false;
        }
    return true;
}

// --- sounds ---

constexpr int Rate = 22050;

// Tones one after another: each with its start and end frequency (a glide),
// length, and a soft start and end so that nothing clicks.
struct TTone { double From, To; int Ms; bool Square = false; };

// Produces 16-bit little-endian mono samples at Rate. The phase carries over from tone to tone, so
// joined tones have no jump in the wave. A tone of 110 ms gives 22050 · 110 / 1000 = 2425 samples,
// or 4850 bytes.
QByteArray Synthesize(const std::vector<TTone> &tones)
{
    QByteArray samples;
    double phase = 0;
    for (const TTone &tone : tones) {
        const int count = Rate * tone.Ms / 1000;
        const int start = samples.size();
        samples.resize(start + count * 2);
        for (int i = 0; i < count; ++i) {
            const double t = double(i) / count;
            // The phase adds the frequency at that point of a linear glide from From to To.
            // Summing it this way, rather than computing sin(2πft), keeps a glide smooth.
            phase += 2 * M_PI * (tone.From + (tone.To - tone.From) * t) / Rate;
            double wave = std::sin(phase);
            // A square tone takes only the sign of the sine, at ±0.6, which makes it louder per
            // unit of amplitude than the sine.
            if (tone.Square) wave = wave > 0 ? 0.6 : -0.6;
            // The level rises over the first 10 ms (220.5 samples) and falls over the last 30 ms
            // (661.5 samples). For example, sample 110 is at about 0.5 of full level. The peak is
            // 9000 of the 16-bit range.
            const double envelope = qMin(1.0, qMin(i / (Rate * 0.01), (count - i) / (Rate * 0.03)));
            qToLittleEndian(qint16(wave * envelope * 9000), samples.data() + start + 2 * i);
        }
    }
    return samples;
}

// MPEG-1 layer III frames (44.1 kHz, mono, 128 kbit/s) with empty side
// information: they decode as silence of 1152 samples each.
QByteArray SilentMp3(int ms)
{
    // Each frame is a 417-byte copy of one fixed 4-byte header followed by zeros. The count rounds
    // down and then adds one frame, so the silence is never shorter than asked. For Bravo's 440
    // ms: 440 · 44100 / 1152 / 1000 = 16, plus 1 gives 17 frames of 7089 bytes.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF); frame[1] = char(0xFB); frame[2] = char(0x90); frame[3] = char(0xC0);
    return frame.repeated(ms * 44100 / 1152 / 1000 + 1);
}

bool MakeSounds(const QString &folder, bool silentMp3, const QString &mp3Sources)
{
    // The path's ".mp3" ending alone decides how each effect is written. The subfolder part gives
    // the folder under FOLDER.
    const struct { const char *Name; std::vector<TTone> Tones; } sounds[] = {
        {"FXGRA/Fanfare.wav", {{523, 523, 110}, {659, 659, 110}, {784, 784, 110}, {1047, 1047, 260}}},
        {"FXGRA/Ding.wav", {{1319, 1319, 90}, {1760, 1760, 320}}},
        {"FXGRA/Bravo.mp3", {{440, 880, 260}, {880, 880, 180}}},
        {"FXINV/Buzz.wav", {{110, 110, 380, true}}},
        {"FXINV/Oops.wav", {{620, 240, 420}}},
        {"FXINV/Bump.mp3", {{196, 147, 300, true}}},
    };
    for (const auto &sound : sounds) {
        QString name = QString::fromLatin1(sound.Name);
        // The WAV is built for every effect. In the silent mode the MP3 effects drop it for silent
        // frames.
        const QByteArray wave = PcmWavFile(Synthesize(sound.Tones), Rate, 1);
        QString target = folder + QLatin1Char('/') + name;
        QByteArray bytes = wave;
        if (name.endsWith(QLatin1String(".mp3"))) {
            if (silentMp3) {
                int ms = 0;
                for (const TTone &tone : sound.Tones) ms += tone.Ms;
                bytes = SilentMp3(ms);
            } else {
                // The source goes flat into mp3Sources under the effect's base name:
                // "FXGRA/Bravo.mp3" becomes FOLDER2/Bravo.wav, and the subfolder is dropped.
                target = mp3Sources + QLatin1Char('/') + QFileInfo(name).completeBaseName() + QStringLiteral(".wav");
            }
        }
        // Makes FXGRA and FXINV, or the sources folder, before the write.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!WriteFileSafely(target, bytes)) {
            Err() << "cannot write " << target << "\n";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // QGuiApplication is needed for QPainter's text, and the offscreen platform lets it run
    // without a display. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Arguments after the folder are ignored by pictures and wallpapers.
    if (args.size() >= 3 && args[1] == QLatin1String("pictures")) return MakePictures(args[2]) ? 0 : 1;
    if (args.size() >= 3 && args[1] == QLatin1String("wallpapers")) return MakeWallpapers(args[2]) ? 0 : 1;
    if (args.size() >= 3 && args[1] == QLatin1String("sounds")) {
        // The option is only looked for as the third argument. --mp3-sources also needs a fourth,
        // and without one of the two options the tool exits with 2.
        const bool silent = args.size() >= 4 && args[3] == QLatin1String("--silent-mp3");
        const QString sources = args.size() >= 5 && args[3] == QLatin1String("--mp3-sources") ? args[4] : QString();
        if (!silent && sources.isEmpty()) {
            Err() << "sounds needs --silent-mp3 or --mp3-sources FOLDER\n";
            return 2;
        }
        return MakeSounds(args[2], silent, sources) ? 0 : 1;
    }
    // Any other command, or a missing folder, ends here with exit code 2.
    Err() << "usage: make_demo_media pictures FOLDER | wallpapers FOLDER | sounds FOLDER (--silent-mp3 | --mp3-sources FOLDER)\n";
    return 2;
}
