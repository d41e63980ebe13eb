#include "platform/Format.h"

#include "platform/Errors.h"

namespace {

// A width or precision past this raises EConvertError, whether written out or
// taken from an argument.
constexpr int MaxNumber = 1000000;

// Format texts come from message files, so a text of a few kilobytes could
// otherwise ask for gigabytes ("%1000000d" a thousand times, or "%0:s" a
// thousand times over a long name). Beyond the format and its texts, each
// taken once, a result grows by at most this many characters (8 MB) of
// padding, zeros and repeated arguments; past it the format counts as invalid.
constexpr qsizetype MaxGrowth = qsizetype(1) << 22;

[[noreturn]] void Invalid(const QString &format)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

class TFormatter {
public:
    TFormatter(const QString &format, const QList<TFormatArg> &args) : F(format), Args(args)
    {
        Limit = F.size() + MaxGrowth;
        for (const TFormatArg &a : Args)
            if (const QString *text = std::get_if<QString>(&a)) Limit += text->size();
    }

    QString Run()
    {
        QString out;
        while (Pos < F.size()) {
            const QChar c = F[Pos++];
            if (c != u'%') {
                out += c;
                continue;
            }
            if (Pos < F.size() && F[Pos] == u'%') {
                out += u'%';
                ++Pos;
                continue;
            }
            out += Specifier(out.size());
        }
        return out;
    }

private:
    // A number of the specifier; "*" takes it from the next argument. -1 when absent.
    int Number()
    {
        if (Pos < F.size() && F[Pos] == u'*') {
            ++Pos;
            const qint64 value = IntegerArg(Next++);
            if (value > MaxNumber) Invalid(F);
            return value < 0 ? -1 : int(value);
        }
        int value = -1;
        while (Pos < F.size() && F[Pos].isDigit() && F[Pos].unicode() < 128) {
            value = (value < 0 ? 0 : value * 10) + (F[Pos].unicode() - '0');
            if (value > MaxNumber) Invalid(F);
            ++Pos;
        }
        return value;
    }

    const TFormatArg &Arg(int index) const
    {
        if (index < 0 || index >= Args.size()) Invalid(F);
        return Args[index];
    }

    qint64 IntegerArg(int index) const
    {
        const TFormatArg &a = Arg(index);
        if (!std::holds_alternative<qint64>(a)) Invalid(F);
        return std::get<qint64>(a);
    }

    // The text of one specifier, to follow "done" characters already formatted.
    QString Specifier(qsizetype done)
    {
        int width = Number();
        if (Pos < F.size() && F[Pos] == u':') {
            ++Pos;
            Next = width < 0 ? 0 : width;
            width = -1;
        }
        bool left = false;
        if (Pos < F.size() && F[Pos] == u'-') {
            left = true;
            ++Pos;
        }
        if (width < 0) width = Number();
        int precision = -1;
        if (Pos < F.size() && F[Pos] == u'.') {
            ++Pos;
            precision = Number();
        }
        if (Pos >= F.size()) Invalid(F);
        const QChar type = F[Pos++].toLower();
        QString text;
        if (type == u's') {
            const TFormatArg &a = Arg(Next++);
            if (!std::holds_alternative<QString>(a)) Invalid(F);
            text = std::get<QString>(a);
            if (precision >= 0) text.truncate(precision);
            Grow(done, text.size());
        } else if (type == u'd' || type == u'u' || type == u'x') {
            const qint64 value = IntegerArg(Next++);
            if (type == u'x')
                text = QString::number(quint32(value), 16).toUpper();
            else if (type == u'u')
                text = QString::number(quint32(value));
            else
                text = QString::number(value < 0 ? -value : value);
            Grow(done, precision + 1);
            if (precision > text.size()) text = QString(precision - text.size(), u'0') + text;
            if (type == u'd' && value < 0) text.prepend(u'-');
        } else {
            Invalid(F);
        }
        if (width > text.size()) {
            Grow(done, width);
            const QString pad(width - text.size(), u' ');
            text = left ? text + pad : pad + text;
        }
        return text;
    }

    // Checked before the characters are made, so an oversized result is never allocated.
    void Grow(qsizetype done, qsizetype more) const
    {
        if (more > Limit - done) Invalid(F);
    }

    const QString &F;
    const QList<TFormatArg> &Args;
    qsizetype Limit = 0;
    int Pos = 0;
    int Next = 0;
};

} // namespace

QString Format(const QString &format, const QList<TFormatArg> &args)
{
    return TFormatter(format, args).Run();
}
