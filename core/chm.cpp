#include "core/chm.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <chm_lib.h>

#include "platform/Cp1250.h"
#include "platform/FileLookup.h"

namespace {

// A zero-ended Windows-1250 text at offset, bounded by the data.
QString TextAt(const QByteArray &data, qsizetype offset, qsizetype end)
{
    end = qMin(end, data.size());
    if (offset < 0 || offset >= end) return QString();
    qsizetype stop = offset;
    while (stop < end && data[stop] != '\0') ++stop;
    return FromCp1250(data.mid(offset, stop - offset));
}

quint32 DWordAt(const QByteArray &data, qsizetype offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

QString DecodeEntities(QString text)
{
    if (!text.contains(u'&')) return text;
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot|apos|nbsp);"));
    QString out;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        if (name == QLatin1String("amp")) out += u'&';
        else if (name == QLatin1String("lt")) out += u'<';
        else if (name == QLatin1String("gt")) out += u'>';
        else if (name == QLatin1String("quot")) out += u'"';
        else if (name == QLatin1String("apos")) out += u'\'';
        else if (name == QLatin1String("nbsp")) out += QChar(0xA0);
        else {
            bool ok = false;
            const uint code = name.startsWith(QLatin1String("#x")) ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok);
            if (ok && code > 0 && code < 0x110000) out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        }
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

QHash<QString, QString> Attributes(const QString &text)
{
    static const QRegularExpression attribute(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"));
    QHash<QString, QString> values;
    for (auto it = attribute.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString key = m.captured(1).toLower();
        if (values.contains(key)) continue;
        QString value = m.captured(2);
        if (m.capturedStart(3) >= 0) value = m.captured(3);
        if (m.capturedStart(4) >= 0) value = m.captured(4);
        values.insert(key, DecodeEntities(value));
    }
    return values;
}

// Objects of the compiler's own bookkeeping, not pages of the file.
bool IsInternalObject(const QString &path)
{
    return path.startsWith(QLatin1String("/#")) || path.startsWith(QLatin1String("/$")) || path.startsWith(QLatin1String("::"))
           || path.endsWith(u'/');
}

}  // namespace

TChmSystem ParseChmSystem(const QByteArray &data)
{
    TChmSystem system;
    // A version, then records of a code, a length and that many bytes.
    qsizetype at = 4;
    while (at + 4 <= data.size()) {
        const quint16 code = qFromLittleEndian<quint16>(data.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(data.constData() + at + 2);
        at += 4;
        if (at + length > data.size()) break;
        const QString text = TextAt(data, at, at + length);
        switch (code) {
        case 0: system.ContentsFile = text; break;
        case 1: system.IndexFile = text; break;
        case 2: system.DefaultTopic = text; break;
        case 3: system.Title = text; break;
        default: break;
        }
        at += length;
    }
    return system;
}

QHash<quint32, QString> ParseChmContextMap(const QByteArray &ivb, const QByteArray &strings)
{
    QHash<quint32, QString> map;
    if (ivb.size() < 4) return map;
    const qsizetype end = qMin<qsizetype>(ivb.size(), 4 + qsizetype(DWordAt(ivb, 0)));
    for (qsizetype at = 4; at + 8 <= end; at += 8) {
        const quint32 context = DWordAt(ivb, at);
        const quint32 offset = DWordAt(ivb, at + 4);
        if (offset >= quint32(strings.size())) continue;
        const QString target = TextAt(strings, offset, strings.size());
        if (!target.isEmpty() && !map.contains(context)) map.insert(context, target);
    }
    return map;
}

QVector<TChmTopic> ParseChmSitemap(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<\\s*(/?)\\s*([A-Za-z]+)([^>]*)>"));
    QVector<TChmTopic> topics;
    int depth = 0;
    bool inObject = false;
    TChmTopic topic;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toUpper();
        if (name == QLatin1String("UL")) {
            depth = closing ? qMax(0, depth - 1) : depth + 1;
        } else if (name == QLatin1String("OBJECT")) {
            if (!closing) {
                inObject = Attributes(m.captured(3)).value(QStringLiteral("type")).compare(
                               QLatin1String("text/sitemap"), Qt::CaseInsensitive)
                           == 0;
                topic = TChmTopic{QString(), QString(), qMax(0, depth - 1)};
            } else if (inObject) {
                inObject = false;
                if (!topic.Name.isEmpty()) topics << topic;
            }
        } else if (name == QLatin1String("PARAM") && inObject && !closing) {
            const QHash<QString, QString> a = Attributes(m.captured(3));
            const QString param = a.value(QStringLiteral("name")).toLower();
            if (param == QLatin1String("name") && topic.Name.isEmpty()) topic.Name = a.value(QStringLiteral("value"));
            if (param == QLatin1String("local") && topic.Local.isEmpty()) topic.Local = a.value(QStringLiteral("value"));
        }
    }
    return topics;
}

QString NormalChmPath(const QString &path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    const qsizetype hash = p.indexOf(u'#');
    if (hash >= 0) p.truncate(hash);
    QStringList parts;
    for (const QString &part : p.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << part;
    }
    return u'/' + parts.join(u'/');
}

QString MatchChmFile(const QString &target, const QStringList &files)
{
    const QString wanted = UpperCaseCp1250(QString(target).replace(u'\\', u'/'));
    QString best;
    for (const QString &file : files) {
        const QString key = UpperCaseCp1250(file);
        if (key == wanted || u'/' + wanted == key) return file;
        // The longest entry that ends the target at a folder boundary.
        if (wanted.endsWith(key) && key.size() > best.size()) best = file;
    }
    return best;
}

struct TChmFile::TState {
    chmFile *Handle = nullptr;
};

TChmFile::TChmFile() : F(std::make_unique<TState>()) {}

TChmFile::~TChmFile() { Close(); }

void TChmFile::Close()
{
    if (F->Handle) chm_close(F->Handle);
    F->Handle = nullptr;
    FFileName.clear();
    FFiles.clear();
    FByKey.clear();
    FSystem = TChmSystem();
    FContexts.clear();
}

bool TChmFile::IsOpen() const { return F->Handle != nullptr; }

bool TChmFile::Open(const QString &fileName)
{
    Close();
    const QString real = FindFileNoCase(fileName);
    if (!QFileInfo(real).isFile()) return false;
    F->Handle = chm_open(QFile::encodeName(real).constData());
    if (!F->Handle) return false;
    FFileName = real;
    struct TCollect {
        TChmFile *File;
        QStringList All;
    } collect{this, {}};
    chm_enumerate(
        F->Handle, CHM_ENUMERATE_ALL,
        [](chmFile *, chmUnitInfo *info, void *context) -> int {
            auto *c = static_cast<TCollect *>(context);
            c->All << QString::fromUtf8(info->path);
            return CHM_ENUMERATOR_CONTINUE;
        },
        &collect);
    for (const QString &path : collect.All) {
        FByKey.insert(UpperCaseCp1250(path), path);
        if (!IsInternalObject(path)) FFiles << path;
    }
    QByteArray system, ivb, strings;
    if (Read(QStringLiteral("/#SYSTEM"), system)) FSystem = ParseChmSystem(system);
    if (Read(QStringLiteral("/#IVB"), ivb) && Read(QStringLiteral("/#STRINGS"), strings))
        FContexts = ParseChmContextMap(ivb, strings);
    return true;
}

bool TChmFile::Read(const QString &path, QByteArray &data) const
{
    data.clear();
    if (!F->Handle) return false;
    const QString normal = path.startsWith(QLatin1String("/#")) ? path : NormalChmPath(path);
    const auto it = FByKey.constFind(UpperCaseCp1250(normal));
    if (it == FByKey.constEnd()) return false;
    chmUnitInfo info;
    if (chm_resolve_object(F->Handle, it->toUtf8().constData(), &info) != CHM_RESOLVE_SUCCESS) return false;
    // An object larger than the file itself cannot be real.
    if (info.length > quint64(QFileInfo(FFileName).size()) * 64 + 65536) return false;
    data.resize(qsizetype(info.length));
    if (info.length == 0) return true;
    const LONGINT64 got =
        chm_retrieve_object(F->Handle, &info, reinterpret_cast<unsigned char *>(data.data()), 0, LONGINT64(info.length));
    if (got <= 0) {
        data.clear();
        return false;
    }
    data.resize(qsizetype(got));
    return true;
}

QVector<TChmTopic> TChmFile::Sitemap(const QString &file) const
{
    QByteArray bytes;
    if (file.isEmpty() || !Read(file, bytes)) return {};
    return ParseChmSitemap(FromCp1250(bytes));
}

QVector<TChmTopic> TChmFile::Contents() const { return Sitemap(FSystem.ContentsFile); }

QVector<TChmTopic> TChmFile::Index() const { return Sitemap(FSystem.IndexFile); }

QString TChmFile::StartPage() const
{
    if (!FSystem.DefaultTopic.isEmpty() && FByKey.contains(UpperCaseCp1250(NormalChmPath(FSystem.DefaultTopic))))
        return NormalChmPath(FSystem.DefaultTopic);
    for (const TChmTopic &topic : Contents())
        if (!topic.Local.isEmpty()) return NormalChmPath(topic.Local);
    for (const QString &file : FFiles)
        if (file.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) || file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
            return file;
    return QString();
}

QString TChmFile::TopicOfContext(quint32 context) const
{
    const auto it = FContexts.constFind(context);
    if (it == FContexts.constEnd()) return QString();
    return MatchChmFile(*it, FFiles);
}
