// The extract command through the real LinkWindow on the offscreen platform, against the test
// link service on 127.0.0.1: the request as typed, what each kind of answer shows, and presses
// that follow one another.
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/link_command_fixture.h"
#include "tests/support/list_window.h"

namespace {

using namespace std::chrono_literals;
using fixtures::Answer;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using test_support::NumberedRows;
using test_support::Row;

/// LinkWindow loaded as the program loads it, and a service the setting points at.
class ExtractCommandTest : public app_test::LinkCommandTest {
protected:
    static void SetBox(gui::UnitId box, const std::string& gbk) {
        gui::WriteUnitProperty(app::kLinkWindow, box, gui::kPropertyText, core::Text(gbk));
    }

    /// The target of the one request the service has had.
    std::string OnlyRequestTarget() const {
        EXPECT_TRUE(service->WaitForRequests(1, 5s));
        const std::vector<std::string> requests = service->Requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? std::string() : fixtures::RequestTarget(requests.back());
    }
};

// ---- The request, from what was typed into the two boxes -------------------------------------

struct RequestCase {
    const char* name;
    const char* shareUrl; // UTF-8, typed key by key
    const char* password; // UTF-8, typed key by key
    std::string target;   // what the service must receive
};

void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

class ExtractRequestTest : public ExtractCommandTest, public ::testing::WithParamInterface<RequestCase> {
protected:
    static void Type(gui::UnitId box, const QString& typed) {
        auto* edit = UnitWidget<QLineEdit>(box);
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton);
        for (const QChar ch : typed) {
            if (ch.unicode() < 0x80) {
                QTest::keyClicks(edit, QString(ch));
            } else { // keyClicks cannot type what its key table lacks
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        }
        ASSERT_EQ(edit->text(), typed);
    }
};

TEST_P(ExtractRequestTest, ServiceReceivesTheBoxesAsTyped) {
    const RequestCase& c = GetParam();
    service->SetAnswer(Answer::Body(200, R"({"links":{"a.zip":["L1"]}})"));
    Type(app::kShareUrlEdit, QString::fromUtf8(c.shareUrl));
    Type(app::kPasswordEdit, QString::fromUtf8(c.password));

    Press();

    EXPECT_EQ(OnlyRequestTarget(), c.target);
    EXPECT_THAT(Rows(), ElementsAre(Row("1", "L1")));
}

INSTANTIATE_TEST_SUITE_P(
    TypedBoxes, ExtractRequestTest,
    ::testing::Values(
        RequestCase{"BothEmpty", "", "", "/sharelinks?shareurl=&pass="},
        RequestCase{"PlainAddressAndPassword", "https://pan.baidu.com/s/1AbC", "x9k2",
                    "/sharelinks?shareurl=https://pan.baidu.com/s/1AbC&pass=x9k2"},
        RequestCase{"SpacesKeptNotTrimmed", "  https://pan.baidu.com/s/1A b ", " x9 ",
                    "/sharelinks?shareurl=%20%20https://pan.baidu.com/s/1A%20b%20&pass=%20x9%20"},
        RequestCase{"HashInShareAddressEndsTheTarget", "https://pan.baidu.com/s/1A#list/path=%2F", "x9k2",
                    "/sharelinks?shareurl=https://pan.baidu.com/s/1A"},
        RequestCase{"HashInPasswordEndsTheTarget", "https://pan.baidu.com/s/1A", "x9#k2",
                    "/sharelinks?shareurl=https://pan.baidu.com/s/1A&pass=x9"},
        RequestCase{"AmpersandInShareAddressMakesAKeyOfItsOwn", "https://pan.baidu.com/share/init?surl=1A&pwd=x9",
                    "x9", "/sharelinks?shareurl=https://pan.baidu.com/share/init?surl=1A&pwd=x9&pass=x9"},
        RequestCase{"PercentEscapesSentUnchanged", "https%3A%2F%2Fpan.baidu.com%2Fs%2F1A", "%78",
                    "/sharelinks?shareurl=https%3A%2F%2Fpan.baidu.com%2Fs%2F1A&pass=%78"},
        // 百度 and 密码 go as their GBK bytes, percent-encoded.
        RequestCase{"ChineseAsGbkBytes", "https://pan.baidu.com/s/百度", "密码",
                    "/sharelinks?shareurl=https://pan.baidu.com/s/%B0%D9%B6%C8&pass=%C3%DC%C2%EB"}),
    test_support::CaseName);

// ---- What each kind of answer shows ----------------------------------------------------------
// The shapes of answer the reading takes are its own table (answer_reading_test.cpp). Three rows
// here repeat shapes of it (ExpectedShape, EmptyArray, EmptyLinkGivesAnEmptyCell) to see them
// through the window: numbered rows, row 1 current, an empty cell. The others are what the window
// and the exchange add: numbers past 9, statuses, an empty or cut-off body, a closed connection.

struct AnswerCase {
    const char* name;
    Answer answer;
    std::string label;              // GBK bytes LinksKeyLabel must show
    std::vector<std::string> links; // GBK bytes of the link cells, rows numbered from 1
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

std::string ElevenLinksBody() {
    std::string body = R"({"links":{"e.zip":[)";
    for (int i = 1; i <= 11; ++i) {
        body += (i > 1 ? ",\"L" : "\"L") + std::to_string(i) + "\"";
    }
    return body + "]}}";
}

std::vector<std::string> ElevenLinks() {
    std::vector<std::string> links;
    for (int i = 1; i <= 11; ++i) {
        links.push_back("L" + std::to_string(i));
    }
    return links;
}

class ExtractAnswerTest : public ExtractCommandTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ExtractAnswerTest, LabelAndRowsAreWhatTheAnswerGives) {
    const AnswerCase& c = GetParam();
    service->SetAnswer(c.answer);
    SetBox(app::kShareUrlEdit, "https://pan.baidu.com/s/1A");
    SetBox(app::kPasswordEdit, "x9k2");

    Press();

    EXPECT_EQ(Label(), c.label);
    EXPECT_THAT(Rows(), ElementsAreArray(NumberedRows(c.links)));
    EXPECT_EQ(CurrentRow(), c.links.empty() ? 0 : 1);
    EXPECT_EQ(service->Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ExtractAnswerTest,
    ::testing::Values(
        AnswerCase{"ExpectedShape", Answer::Body(200, R"({"links":{"a.zip":["L1","L2"]}})"), "a.zip", {"L1", "L2"}},
        AnswerCase{"EmptyArray", Answer::Body(200, R"({"links":{"a.zip":[]}})"), "a.zip", {}},
        AnswerCase{"ElevenLinksNumberedWithoutPadding", Answer::Body(200, ElevenLinksBody()), "e.zip", ElevenLinks()},
        AnswerCase{"EmptyLinkGivesAnEmptyCell", Answer::Body(200, R"({"links":{"a.zip":["L1","","L3"]}})"),
                   "a.zip", {"L1", "", "L3"}},
        AnswerCase{"NotFoundPage", Answer::Body(404, "<html><body>404 Not Found</body></html>"), "", {}},
        AnswerCase{"ErrorStatusWithAnAnswerReadAsAny", Answer::Body(500, R"({"links":{"a.zip":["L1"]}})"), "a.zip",
                   {"L1"}},
        AnswerCase{"EmptyBody", Answer::Body(200, ""), "", {}},
        AnswerCase{"ClosedWithoutAnswer", Answer::CloseWithoutAnswer(), "", {}},
        AnswerCase{"CutOffAfterTheName", Answer::CutOff(R"({"links":{"a.zip":["L1","L2"]}})", 24), "a.zip", {}},
        AnswerCase{"CutOffAfterTheLinks", Answer::CutOff(R"({"links":{"a.zip":["L1","L2"]}}   )", 32), "a.zip",
                   {"L1", "L2"}},
        // The euro sign is GBK's one byte 0x80, right before the marker that ends the name.
        AnswerCase{"NameEndingInEuro", Answer::Body(200, R"({"links":{"Preis 100€":["http://e/1","http://e/2"]}})"),
                   "Preis 100\x80", {"http://e/1", "http://e/2"}}),
    test_support::CaseName);

// ---- What the window shows, and presses that follow one another ------------------------------

TEST_F(ExtractCommandTest, ChineseNameAndLinkShowAsTheirCharacters) {
    service->SetAnswer(Answer::Body(200, "{\"links\":{\"测试.zip\":[\"http://h/文件\",\"http://h/二\"]}}"));

    Press();

    EXPECT_EQ(UnitWidget<QLabel>(app::kLinksKeyLabel)->text(), QStringLiteral("测试.zip"));
    const QAbstractItemModel& model = *list->model();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("1"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("http://h/文件"));
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("http://h/二"));
    EXPECT_EQ(list->currentIndex().row(), 0);
}

TEST_F(ExtractCommandTest, SecondPressReplacesTheFirstsRowsAndNumbersFromOne) {
    service->SetAnswer(Answer::Body(200, R"({"links":{"a.zip":["A1","A2","A3"]}})"));
    Press();
    ASSERT_THAT(Rows(), ElementsAre(Row("1", "A1"), Row("2", "A2"), Row("3", "A3")));
    gui::WriteUnitProperty(app::kLinkWindow, app::kLinkList, gui::kPropertyCurrentRow, 3);

    service->SetAnswer(Answer::Body(200, R"({"links":{"b.zip":["B1","B2"]}})"));
    Press();

    EXPECT_EQ(Label(), "b.zip");
    EXPECT_THAT(Rows(), ElementsAre(Row("1", "B1"), Row("2", "B2")));
    EXPECT_EQ(CurrentRow(), 1);
}

TEST_F(ExtractCommandTest, SecondPressToAServiceThatIsGoneEmptiesLabelAndList) {
    service->SetAnswer(Answer::Body(200, R"({"links":{"a.zip":["A1","A2"]}})"));
    Press();
    ASSERT_EQ(Label(), "a.zip");
    ASSERT_EQ(Rows().size(), 2u);

    service.reset(); // the port now refuses connections

    Press();

    EXPECT_EQ(Label(), "");
    EXPECT_THAT(Rows(), IsEmpty());
    EXPECT_EQ(CurrentRow(), 0);
}

} // namespace
