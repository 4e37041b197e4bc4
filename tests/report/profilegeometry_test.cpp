// The profile pictures in proportions: where each value's bar ends, each octant's radius, the
// vector of the indices, the bands of level words, for sheets at the ends of every scale, at
// zero, and with values left undefined, which are drawn as absent and not as zero. The expected
// positions are worked out from the methods' keys, not read from the code.
#include "report/profilegeometry.h"
#include "reportfixture.h"

#include "methods/method.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace tala;
using namespace tala::report;

Q_DECLARE_METATYPE(std::function<QString(int)>)

namespace {

const Method &method(const QString &latin)
{
    for (const Method &m : methods())
        if (m.latinName == latin)
            return m;
    qFatal("no method %s", qPrintable(latin));
}

const double kAbsent = std::numeric_limits<double>::quiet_NaN();

// Where the value's mark lies: a bar's end, a pole's end, a spoke's radius; NaN for absent;
// -1 for a value the picture does not draw.
double positionOf(const std::vector<SectionGeometry> &g, const ProfileDecl &decl, const QString &name)
{
    const auto pos = [](const std::optional<double> &p) { return p ? *p : kAbsent; };
    for (size_t s = 0; s < g.size(); ++s) {
        const ProfileSection &d = decl.sections[s];
        for (size_t i = 0; i < d.scales.size(); ++i)
            if (d.scales[i].value == name)
                return d.kind == ProfileSection::Kind::Circle ? pos(g[s].circle->spokes[i].radius)
                                                              : pos(g[s].bars[i].end);
        for (size_t i = 0; i < d.pairs.size(); ++i) {
            if (d.pairs[i].left.value == name)
                return pos(g[s].pairs[i].left.end);
            if (d.pairs[i].right.value == name)
                return pos(g[s].pairs[i].right.end);
            if (d.pairs[i].difference && d.pairs[i].difference->value == name)
                return pos(g[s].pairs[i].difference->end);
        }
    }
    return -1;
}

std::vector<SectionGeometry> geometryOf(const Method &m, const ProfileDecl &profile, const AnswerSheet &sheet,
                                        QChar separator = QLatin1Char(','))
{
    const report::ReportSheet s = reporttest::scoredSheet(m, sheet, profile, {}, separator);
    const ProfileValues values = profileValues(
        *s.results, [&s](const QString &label) { return s.values.value(label); }, separator);
    return profileGeometry(profile, values, separator);
}

// A sheet of the method's entry window: answer k of the entry order from the function, the time
// box (if any) holding `time`.
AnswerSheet sheet(const Method &m, const std::function<QString(int)> &answer,
                  const QString &time = QStringLiteral("25"))
{
    const EntryWindowDecl &e = entryDeclaration(m);
    AnswerSheet s = reporttest::sheetOf(e, answer);
    if (e.minutesBox)
        s.setField(e.minutesBox->name, time);
    return s;
}

QString all(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class ProfileGeometryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyProfileDrawsDeclaredValuesOnTheirKeysRanges();
    void valuesLieWhereTheirScalesPutThem_data();
    void valuesLieWhereTheirScalesPutThem();
    void learysVectorPointsAlongDominanceAndFriendliness_data();
    void learysVectorPointsAlongDominanceAndFriendliness();
    void bandsMeetHalfwayBetweenLevels();
    void barsOfSignedScalesStartAtZero();
};

// Every method has a profile; it names only values its results window declares, each once, on a
// scale of positive length (the value's declared range, or one of the profile's own that holds
// it whole); every value a sheet can leave undefined is among them where drawn.
void ProfileGeometryTest::everyProfileDrawsDeclaredValuesOnTheirKeysRanges()
{
    for (const Method &m : methods()) {
        QVERIFY2(m.profile, qPrintable(m.latinName));
        const ProfileDecl p = m.profile();
        QVERIFY2(!p.empty(), qPrintable(m.latinName));
        const ResultsWindowDecl &results = resultsDeclaration(m);
        QStringList declared;
        for (const ResultsBlockDecl &b : results.blocks)
            for (const ResultsLineDecl &l : b.lines)
                for (const ValueDecl &v : l.values)
                    declared << v.name;
        const ProfileValues values = profileValues(
            results, [](const QString &) { return QString(); }, QChar(u','));
        int drawn = 0;
        const auto check = [&](const ProfileScale &s) {
            ++drawn;
            QVERIFY2(declared.contains(s.value), qPrintable(m.latinName + QLatin1Char(' ') + s.value));
            const std::optional<ProfileExtent> e = scaleExtent(s, values);
            QVERIFY2(e && e->max > e->min, qPrintable(s.value));
            const std::optional<ValueRange> &range = values.value(s.value).range;
            QVERIFY2(range && range->max, qPrintable(s.value));
            const auto toDouble = [](Decimal d) { return double(d.units) / std::pow(10.0, d.scale); };
            QVERIFY2(e->min <= toDouble(range->min) && toDouble(*range->max) <= e->max, qPrintable(s.value));
            QVERIFY2(!s.caption.isEmpty(), qPrintable(s.value));
            for (const ValueLevel &b : values.value(s.value).levels)
                QVERIFY2(toDouble(b.low) >= e->min && toDouble(b.high) <= e->max
                             && toDouble(b.low) <= toDouble(b.high),
                         qPrintable(s.value));
        };
        for (const ProfileSection &section : p.sections) {
            for (const ProfileScale &s : section.scales)
                check(s);
            for (const ProfilePolePair &pair : section.pairs) {
                check(pair.left);
                check(pair.right);
                if (pair.difference)
                    check(*pair.difference);
            }
            if (section.vectorX)
                check(*section.vectorX);
            if (section.vectorY)
                check(*section.vectorY);
        }
        QCOMPARE(int(p.valueNames().size()), drawn);
    }
}

void ProfileGeometryTest::valuesLieWhereTheirScalesPutThem_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<std::function<QString(int)>>("answer");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("position");
    using A = std::function<QString(int)>;
    const auto every = [](const char *t) { return A([t](int) { return all(t); }); };
    const QString t25 = QStringLiteral("25");

    // Leary: every octant at 16 of 16; with no "1" every octant at zero (present) and every share
    // undefined (absent).
    QTest::newRow("Leary all 1: octant I at the rim")
        << QStringLiteral("leary") << every("1") << t25 << QStringLiteral("leary_raw_1") << 1.0;
    QTest::newRow("Leary all 1: octant VIII at the rim")
        << QStringLiteral("leary") << every("1") << t25 << QStringLiteral("leary_raw_8") << 1.0;
    QTest::newRow("Leary all 1: share 12.5 of 100")
        << QStringLiteral("leary") << every("1") << t25 << QStringLiteral("leary_pct_3") << 0.125;
    QTest::newRow("Leary all 0: octant at the centre")
        << QStringLiteral("leary") << every("0") << t25 << QStringLiteral("leary_raw_4") << 0.0;
    QTest::newRow("Leary all 0: share absent")
        << QStringLiteral("leary") << every("0") << t25 << QStringLiteral("leary_pct_4") << kAbsent;
    // Octant I (items 1–4, 33–36, 65–68, 97–100) all "1", nothing else: 100 % of I, 0 % of II.
    const A octantOne = [](int k) { return all((k % 32) < 4 ? "1" : "0"); };
    QTest::newRow("Leary octant I only: I at the rim")
        << QStringLiteral("leary") << octantOne << t25 << QStringLiteral("leary_raw_1") << 1.0;
    QTest::newRow("Leary octant I only: II at zero")
        << QStringLiteral("leary") << octantOne << t25 << QStringLiteral("leary_raw_2") << 0.0;
    QTest::newRow("Leary octant I only: share of I 100")
        << QStringLiteral("leary") << octantOne << t25 << QStringLiteral("leary_pct_1") << 1.0;
    QTest::newRow("Leary octant I only: share of II 0")
        << QStringLiteral("leary") << octantOne << t25 << QStringLiteral("leary_pct_2") << 0.0;

    // LSI: a scale's bar from none to all of its statements (C has 14, D and H 10).
    QTest::newRow("LSI all 1: C full")
        << QStringLiteral("lsi") << every("1") << t25 << QStringLiteral("lsi_c") << 1.0;
    QTest::newRow("LSI all 0: H at zero")
        << QStringLiteral("lsi") << every("0") << t25 << QStringLiteral("lsi_h") << 0.0;
    QTest::newRow("LSI item 1 only: A 1 of 13")
        << QStringLiteral("lsi") << A([](int k) { return all(k == 0 ? "1" : "0"); }) << t25
        << QStringLiteral("lsi_a") << 1.0 / 13;

    // B-5: totals from 12 to 60; all "3" gives 36, the middle; all "1" gives N 28 and A 44.
    QTest::newRow("B-5 all 3: N in the middle")
        << QStringLiteral("b5") << every("3") << t25 << QStringLiteral("b5_n") << 0.5;
    QTest::newRow("B-5 all 1: N 28") << QStringLiteral("b5") << every("1") << t25 << QStringLiteral("b5_n")
                                     << 16.0 / 48;
    QTest::newRow("B-5 all 1: A 44") << QStringLiteral("b5") << every("1") << t25 << QStringLiteral("b5_a")
                                     << 32.0 / 48;

    // N at its ends: its reverse-keyed items 1, 16, 31, 46 answered 5 and its others 1 give 12;
    // the other way round 60.
    const auto nItems = [](const char *reversed, const char *other) {
        return A([reversed, other](int k) {
            const int n = k + 1;
            if (n % 5 != 1)
                return all("3");
            return all(n == 1 || n == 16 || n == 31 || n == 46 ? reversed : other);
        });
    };
    QTest::newRow("B-5 N at its least, 12")
        << QStringLiteral("b5") << nItems("5", "1") << t25 << QStringLiteral("b5_n") << 0.0;
    QTest::newRow("B-5 N at its most, 60")
        << QStringLiteral("b5") << nItems("1", "5") << t25 << QStringLiteral("b5_n") << 1.0;

    // Schutz: counts 0–9, sums to 18 and 54, differences from -9 to 9 and -27 to 27. All "6":
    // Ae 2, Aw 4, DA -2, DS -2; all "1": Sum 48.
    QTest::newRow("Schutz all 6: Ae 2 of 9")
        << QStringLiteral("schutz") << every("6") << t25 << QStringLiteral("schutz_ae") << 2.0 / 9;
    QTest::newRow("Schutz all 6: DA -2 on -9..9")
        << QStringLiteral("schutz") << every("6") << t25 << QStringLiteral("schutz_da") << 7.0 / 18;
    QTest::newRow("Schutz all 6: DS -2 on -27..27")
        << QStringLiteral("schutz") << every("6") << t25 << QStringLiteral("schutz_ds") << 25.0 / 54;
    QTest::newRow("Schutz all 0: Ie at zero")
        << QStringLiteral("schutz") << every("0") << t25 << QStringLiteral("schutz_ie") << 0.0;
    QTest::newRow("Schutz all 0: DI at zero, the middle")
        << QStringLiteral("schutz") << every("0") << t25 << QStringLiteral("schutz_di") << 0.5;
    QTest::newRow("Schutz all 1: Sum 48 of 54")
        << QStringLiteral("schutz") << every("1") << t25 << QStringLiteral("schutz_sum") << 48.0 / 54;

    // Thomas, alternating "1", "0": SOP 7 of 12, EXT 16 of 24; all "1": every sum 12 of 24.
    const A alternating = [](int k) { return all(k % 2 ? "0" : "1"); };
    QTest::newRow("Thomas alternating: SOP 7")
        << QStringLiteral("thomas") << alternating << t25 << QStringLiteral("thomas_sop") << 7.0 / 12;
    QTest::newRow("Thomas alternating: EXT 16")
        << QStringLiteral("thomas") << alternating << t25 << QStringLiteral("thomas_ext") << 16.0 / 24;
    QTest::newRow("Thomas all 1: OBK 12")
        << QStringLiteral("thomas") << every("1") << t25 << QStringLiteral("thomas_obk") << 0.5;

    // Guilford: all "1" gives 3, 5, 4, 6 of 14, 15, 12, 14.
    QTest::newRow("Guilford all 1: subtest 2")
        << QStringLiteral("guilford") << every("1") << t25 << QStringLiteral("guilford_2") << 5.0 / 15;
    QTest::newRow("Guilford all 4: subtest 1 at zero")
        << QStringLiteral("guilford") << every("4") << t25 << QStringLiteral("guilford_1") << 0.0;

    // PSPT: all "2" fills every scale; all "1" is half of each.
    QTest::newRow("PSPT all 2: N full")
        << QStringLiteral("pspt") << every("2") << t25 << QStringLiteral("pspt_n") << 1.0;
    QTest::newRow("PSPT all 1: C half")
        << QStringLiteral("pspt") << every("1") << t25 << QStringLiteral("pspt_c") << 0.5;

    // Schmieschek: all "4": GIP 24 of 24, DIS 15, LIE 5 of 9 on its own scale.
    QTest::newRow("Schmieschek all 4: GIP full")
        << QStringLiteral("schmieschek") << every("4") << t25 << QStringLiteral("schmieschek_gip") << 1.0;
    QTest::newRow("Schmieschek all 4: DIS 15") << QStringLiteral("schmieschek") << every("4") << t25
                                               << QStringLiteral("schmieschek_dis") << 15.0 / 24;
    QTest::newRow("Schmieschek all 4: LIE 5 of 9")
        << QStringLiteral("schmieschek") << every("4") << t25 << QStringLiteral("schmieschek_lie") << 5.0 / 9;

    // D-44: every box "1/1" (right only for item 6): 1 of 44 correct, 44 attempted; in 25 minutes
    // 1.76 an minute of at most 44; with no time the speed is undefined.
    QTest::newRow("D-44 time 25: speed 1.76")
        << QStringLiteral("d44") << every("1/1") << t25 << QStringLiteral("d44_idv") << 1.76 / 44;
    QTest::newRow("D-44 no time: speed absent")
        << QStringLiteral("d44") << every("1/1") << QString() << QStringLiteral("d44_idv") << kAbsent;
    QTest::newRow("D-44 time 0: speed absent") << QStringLiteral("d44") << every("1/1") << QStringLiteral("0")
                                               << QStringLiteral("d44_idv") << kAbsent;
    QTest::newRow("D-44: productivity 2.27 %")
        << QStringLiteral("d44") << every("1/1") << t25 << QStringLiteral("d44_productivity") << 0.0227;
    QTest::newRow("D-44: all attempted")
        << QStringLiteral("d44") << every("1/1") << t25 << QStringLiteral("d44_id0") << 1.0;
    QTest::newRow("D-44 nothing attempted: productivity absent")
        << QStringLiteral("d44") << every("-") << t25 << QStringLiteral("d44_productivity") << kAbsent;
    QTest::newRow("D-44 nothing attempted: none attempted")
        << QStringLiteral("d44") << every("-") << t25 << QStringLiteral("d44_id0") << 0.0;

    // MLV: items 1–9 "1", the rest "0": Up 18, Down 0, F1 18 at the right end of -18..18.
    const A upward = [](int k) { return all(k < 9 ? "1" : "0"); };
    QTest::newRow("MLV upward: Up to its end")
        << QStringLiteral("mlv") << upward << t25 << QStringLiteral("mlv_up") << 1.0;
    QTest::newRow("MLV upward: Down at the centre")
        << QStringLiteral("mlv") << upward << t25 << QStringLiteral("mlv_down") << 0.0;
    QTest::newRow("MLV upward: F1 at the right end")
        << QStringLiteral("mlv") << upward << t25 << QStringLiteral("mlv_f1") << 1.0;
    QTest::newRow("MLV all 1: F2 in the middle")
        << QStringLiteral("mlv") << every("1") << t25 << QStringLiteral("mlv_f2") << 0.5;
    QTest::newRow("MLV all 1: Pos half")
        << QStringLiteral("mlv") << every("1") << t25 << QStringLiteral("mlv_pos") << 0.5;
}

void ProfileGeometryTest::valuesLieWhereTheirScalesPutThem()
{
    QFETCH(QString, method);
    QFETCH(std::function<QString(int)>, answer);
    QFETCH(QString, time);
    QFETCH(QString, value);
    QFETCH(double, position);
    const Method &m = ::method(method);
    const ProfileDecl profile = m.profile();
    for (QChar separator : {QChar(u','), QChar(u'.')}) {
        const double got =
            positionOf(geometryOf(m, profile, sheet(m, answer, time), separator), profile, value);
        QVERIFY2(got != -1, "not drawn");
        if (std::isnan(position))
            QVERIFY2(std::isnan(got), qPrintable(QStringLiteral("drawn at %1, not absent").arg(got)));
        else
            QVERIFY2(std::abs(got - position) < 1e-9,
                     qPrintable(QStringLiteral("at %1, not %2").arg(got).arg(position)));
    }
}

void ProfileGeometryTest::learysVectorPointsAlongDominanceAndFriendliness_data()
{
    QTest::addColumn<std::function<QString(int)>>("answer");
    QTest::addColumn<QPointF>("vector"); // friendliness, dominance, as shares of ±38.4
    using A = std::function<QString(int)>;
    QTest::newRow("all 1: the centre") << A([](int) { return all("1"); }) << QPointF(0, 0);
    QTest::newRow("all 0: the centre, not absent") << A([](int) { return all("0"); }) << QPointF(0, 0);
    // Octant I all "1" and II half: dominance 21.6, friendliness -5.6.
    QTest::newRow("I and half of II") << A([](int k) {
        const int c = k % 32;
        return all(c < 4 || (c < 8 && k < 64) ? "1" : "0");
    }) << QPointF(-5.6 / 38.4, 21.6 / 38.4);
    // Only octant VIII: dominance and friendliness 11.2 each.
    QTest::newRow("VIII only") << A([](int k) { return all(k % 32 >= 28 ? "1" : "0"); })
                               << QPointF(11.2 / 38.4, 11.2 / 38.4);
}

void ProfileGeometryTest::learysVectorPointsAlongDominanceAndFriendliness()
{
    QFETCH(std::function<QString(int)>, answer);
    QFETCH(QPointF, vector);
    const Method &m = method(QStringLiteral("leary"));
    const ProfileDecl profile = m.profile();
    const std::vector<SectionGeometry> g = geometryOf(m, profile, sheet(m, answer));
    const SectionGeometry *circle = nullptr;
    for (const SectionGeometry &s : g)
        if (s.circle)
            circle = &s;
    QVERIFY(circle);
    const CircleGeometry &c = *circle->circle;
    QVERIFY(c.vector);
    QVERIFY2(std::abs(c.vector->x() - vector.x()) < 1e-9, qPrintable(QString::number(c.vector->x())));
    QVERIFY2(std::abs(c.vector->y() - vector.y()) < 1e-9, qPrintable(QString::number(c.vector->y())));
    QCOMPARE(c.xCaption, QStringLiteral("Дружелюбие"));
    QCOMPARE(c.yCaption, QStringLiteral("Доминирование"));
    // Octant I upward, the others counter-clockwise after it: VII to the right, III to the left.
    QCOMPARE(int(c.spokes.size()), 8);
    QVERIFY(std::abs(std::sin(c.spokes[0].angle) - 1) < 1e-9);
    QVERIFY(std::abs(std::cos(c.spokes[6].angle) - 1) < 1e-9);
    QVERIFY(std::abs(std::cos(c.spokes[2].angle) + 1) < 1e-9);
    // The polygon joins every octant's end.
    QCOMPARE(int(c.polygon.size()), 8);
    for (size_t k = 0; k < c.spokes.size(); ++k) {
        const double r = *c.spokes[k].radius;
        QVERIFY(std::abs(c.polygon[k].x() - r * std::cos(c.spokes[k].angle)) < 1e-9);
        QVERIFY(std::abs(c.polygon[k].y() - r * std::sin(c.spokes[k].angle)) < 1e-9);
    }
}

// Thomas's SOP: low 0–2, middle 3–6, high 7–12 on 0–12; the bands meet at 2.5 and 6.5.
void ProfileGeometryTest::bandsMeetHalfwayBetweenLevels()
{
    const Method &m = method(QStringLiteral("thomas"));
    const ProfileDecl profile = m.profile();
    const std::vector<SectionGeometry> g = geometryOf(m, profile, sheet(m, [](int) { return all("1"); }));
    const BarGeometry &sop = g.front().bars.front();
    QCOMPARE(sop.caption, QStringLiteral("SOP"));
    QCOMPARE(int(sop.bands.size()), 3);
    QCOMPARE(sop.bands[0].from, 0.0);
    QCOMPARE(sop.bands[0].to, 2.5 / 12);
    QCOMPARE(sop.bands[1].from, 2.5 / 12);
    QCOMPARE(sop.bands[1].to, 6.5 / 12);
    QCOMPARE(sop.bands[2].to, 1.0);
    QCOMPARE(sop.bands[2].word, QStringLiteral("высокий"));
    // All "1": SOP 6, middle, the bar ends inside the middle band.
    QVERIFY(*sop.end > sop.bands[1].from && *sop.end < sop.bands[1].to);
}

void ProfileGeometryTest::barsOfSignedScalesStartAtZero()
{
    const Method &m = method(QStringLiteral("schutz"));
    const ProfileDecl profile = m.profile();
    const std::vector<SectionGeometry> g = geometryOf(m, profile, sheet(m, [](int) { return all("6"); }));
    for (const SectionGeometry &s : g)
        for (const BarGeometry &b : s.bars) {
            QVERIFY(b.end);
            QCOMPARE(b.base, b.caption.startsWith(QLatin1Char('D')) ? 0.5 : 0.0);
            QCOMPARE(b.outside, false);
        }
}

QTEST_APPLESS_MAIN(ProfileGeometryTest)
#include "profilegeometry_test.moc"
