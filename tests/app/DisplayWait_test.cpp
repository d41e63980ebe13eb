#include "app/DisplayWait.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>

#include <optional>

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, std::optional<QByteArray> value) : Name(name)
    {
        if (qEnvironmentVariableIsSet(name)) Old = qgetenv(name);
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (Old) qputenv(Name, *Old);
        else qunsetenv(Name);
    }

private:
    const char *Name;
    std::optional<QByteArray> Old;
};

struct DisplayCase {
    const char *Name;
    std::optional<QByteArray> Platform, Display;
    bool Expected;
    bool Waits;
};

void PrintTo(const DisplayCase &c, std::ostream *os) { *os << c.Name; }

class DisplayWaitCase : public testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayWaitCase, AnswersWithinItsAttempts)
{
    const DisplayCase &c = GetParam();
    ScopedEnv platform("QT_QPA_PLATFORM", c.Platform);
    ScopedEnv display("DISPLAY", c.Display);
    // Where nothing is to be waited for, one pause would take longer than
    // the whole call may, however busy the machine.
    const int pauseMs = c.Waits ? 50 : 60000;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(WaitForDisplay(4, pauseMs), c.Expected);
    if (c.Waits) {
        EXPECT_GE(clock.elapsed(), 140) << "three pauses between four attempts";
    }
    EXPECT_LT(clock.elapsed(), 30000) << (c.Waits ? "four attempts and three pauses of 50 ms" : "nothing to wait for");
}

// No test starts an X server: a display that exists cannot be counted on here.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayWaitCase,
    testing::Values(DisplayCase{"OtherPlatform", QByteArray("offscreen"), QByteArray(":9"), true, false},
                    DisplayCase{"NoDisplayNamed", std::nullopt, std::nullopt, true, false},
                    DisplayCase{"DisplayThatNeverAnswers", std::nullopt, QByteArray(":987"), false, true},
                    DisplayCase{"XcbAskedForAndNeverAnswers", QByteArray("xcb"), QByteArray(":987"), false, true}),
    [](const testing::TestParamInfo<DisplayCase> &info) { return std::string(info.param.Name); });

}  // namespace
