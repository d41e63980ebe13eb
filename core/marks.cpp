#include "core/marks.h"

#include "core/cfg.h"
#include "core/hmsg.h"
#include "core/struct.h"

#include <cmath>
#include <limits>

// The "+" and "-" boundaries of stored marks were fixed by 80-bit extended
// arithmetic; doubles give other marks at some of them (3 % of 0 is 211, not 212).
static_assert(std::numeric_limits<long double>::digits == 64,
              "marks need long double with a 64-bit significand");

namespace {

// Each step is stored into a long double so that it is rounded to extended
// precision before the next one, in the order the marks have always used.
bool Score(int minimum, int percent, int demand, long double &score)
{
    const int g = RaisedMinimum(minimum, demand);
    if (g >= 100)
        return false;
    const long double q = static_cast<long double>(percent - g) / static_cast<long double>(100 - g);
    const long double times4 = q * 4;
    score = times4 + 2;
    return true;
}

// Nothing counted in the running session (or no exercise at all).
bool NothingAnswered() { return !Drill || Drill->AnsweredCount == 0; }

QString NameOf(const QString &markText)
{
    return markText.isEmpty() ? QString() : GetMessageText(QStringLiteral("hmsgMark") + markText[0], QString());
}

} // namespace

int RoundedPercent(int right, int all)
{
    if (all <= 0) return 0;
    const long long num = 200LL * right;
    return int(num >= 0 ? (num + all) / (2LL * all) : -((-num + all) / (2LL * all)));
}

int RaisedMinimum(int minimum, int demand)
{
    if (minimum > 100)
        minimum = 100;
    // The product is whole; only the division and the rounding are floating.
    const long double raise = static_cast<long double>(demand * (100 - minimum)) / 50;
    const int g = minimum + static_cast<int>(std::nearbyint(raise));
    return g > 100 ? 100 : g;
}

quint8 CalcMarkWith(int minimum, int percent, int demand)
{
    long double s;
    if (!Score(minimum, percent, demand, s))
        // No room above the minimum: only a full result passes, and it is the best one.
        return percent >= 100 ? 6 : 1;
    const long double m = std::trunc(s);
    return m < 1 ? 1 : static_cast<quint8>(m);
}

int CalcMark100With(int minimum, int percent, int demand)
{
    long double s;
    if (!Score(minimum, percent, demand, s))
        return percent >= 100 ? 600 : 1;
    const long double times100 = s * 100;
    const long double v = std::trunc(times100);
    return v < 1 ? 1 : static_cast<int>(v);
}

QString MarkTextFrom100(int mark100, bool plusMinus)
{
    if (mark100 > 600)
        return QStringLiteral("6");
    int n = mark100 / 100;
    const int r = mark100 % 100;
    QString sign;
    if (r >= 67) {
        sign = QStringLiteral("-");
        ++n;
    } else if (r >= 33) {
        sign = QStringLiteral("+");
    }
    if (n == 0)
        n = 1;
    if (n == 1)
        sign.clear();
    return plusMinus ? QString::number(n) + sign : QString::number(n);
}

quint8 CalcMark(int Minimum, int Percent) { return CalcMarkWith(Minimum, Percent, ZXOptions.CorrectionDemand); }

quint8 GetMark(int Minimum, int Percent) { return NothingAnswered() ? 6 : CalcMark(Minimum, Percent); }

int CalcMark100(int Minimum, int Percent) { return CalcMark100With(Minimum, Percent, ZXOptions.CorrectionDemand); }

QString CalcMarkText(int Minimum, int Percent)
{
    return MarkTextFrom100(CalcMark100(Minimum, Percent), ZXOptions.PlusMinusMarks);
}

QString GetMarkText(int Minimum, int Percent)
{
    return NothingAnswered() ? QString() : CalcMarkText(Minimum, Percent);
}

QString CalcMarkName(int Minimum, int Percent) { return NameOf(CalcMarkText(Minimum, Percent)); }

QString GetMarkName(int Minimum, int Percent) { return NameOf(GetMarkText(Minimum, Percent)); }

int GetMarkNumber(int Minimum, int Percent)
{
    const QString text = GetMarkText(Minimum, Percent);
    return text.isEmpty() ? 0 : text[0].digitValue();
}

QString GetResultSoundKey(int Value)
{
    static const char *const keys[] = {
        "hmsgTestDoneSoundBAD", "hmsgTestDoneSoundVPOO", "hmsgTestDoneSoundPOOR",
        "hmsgTestDoneSoundGOOD", "hmsgTestDoneSoundVGOO", "hmsgTestDoneSoundEXCL",
    };
    const int n = Value <= 100 ? Value : Value / 100;
    if (n < 1 || n > 6)
        return QString();
    return QString::fromLatin1(keys[n - 1]);
}
