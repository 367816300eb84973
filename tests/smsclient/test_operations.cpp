// The service functions of libLumsms.so against a local gateway: what each
// one sends, and what it makes of each kind of answer.
#include "qtest_strings.h"
#include "support.h"

#include <climits>
#include <functional>
#include <memory>

using namespace smstest;

namespace {

// Chooses how requestAndNormalAnswer builds the reply and checks the result. Integer expects the
// returned number itself as the result. Text and Text8 expect 0 and the text in the buffer: Text
// as converted by gbk, Text8 byte for byte. Balance expects the remainFee number pulled out of
// escaped markup.
enum class Answer { Integer, Text, Text8, Balance };

// One exported service function called with fixed sample arguments.
struct Operation {
    // Exported function name, also used as the QTest row name in the data functions that walk
    // operations().
    const char* function;
    // SOAP operation used to build the expected request and the reply. It differs from function
    // only for getBalance, which goes out as getUserInfo.
    const char* soapOperation;
    // Compared byte for byte through requestBody, so element order and the absence of white space
    // between elements both matter.
    std::string children;  // the request element's exact content
    Answer answer;
    // Gives every signature one shape. Functions without a text answer ignore out, so their
    // TextBuffer is never written and stays untouched.
    std::function<int32_t(Library&, char** out)> call;
};

// Built once on first use and returned by reference, so the row indices stored by the data
// functions stay valid in the test functions.
const std::vector<Operation>& operations()
{
    static const std::vector<Operation> table = {
        {"validateUser", "validateUser",
         "<ns1:account>acct</ns1:account><ns1:password>pw</ns1:password>", Answer::Integer,
         [](Library& l, char**) { return l.validateUser("acct", "pw"); }},
        {"modifyPassword", "modifyPassword",
         "<ns1:account>acct</ns1:account><ns1:oldPassword>old</ns1:oldPassword>"
         "<ns1:newPassword>new</ns1:newPassword>",
         Answer::Integer,
         [](Library& l, char**) { return l.modifyPassword("acct", "old", "new"); }},
        {"sendMessage", "sendMessage",
         "<ns1:account>acct</ns1:account><ns1:password>pw</ns1:password>"
         "<ns1:destmobile>13800138000;13900139000</ns1:destmobile>"
         "<ns1:msgText>您的液化气已送出</ns1:msgText>",
         Answer::Integer,
         [](Library& l, char**) {
             // The message text is passed through gbk while the expected msgText holds the plain
             // characters. The request must therefore carry it read back from the callers' code
             // page, while account, password and numbers go out as given.
             return l.sendMessage("acct", "pw", "13800138000;13900139000",
                                  gbk("您的液化气已送出").c_str());
         }},
        {"sendBatchMessage", "sendBatchMessage",
         "<ns1:account>acct</ns1:account><ns1:password>pw</ns1:password>"
         "<ns1:destmobile>13800138000,13900139000</ns1:destmobile>"
         "<ns1:msgText>明天停气检修</ns1:msgText>",
         Answer::Integer,
         [](Library& l, char**) {
             // The mobile numbers here are comma-separated where sendMessage uses semicolons; the
             // library is expected to pass either list through unchanged.
             return l.sendBatchMessage("acct", "pw", "13800138000,13900139000",
                                       gbk("明天停气检修").c_str());
         }},
        {"sendTimelyMessage", "sendTimelyMessage",
         "<ns1:account>acct</ns1:account><ns1:password>pw</ns1:password>"
         "<ns1:sendDateTime>2024-05-01 08:30:00</ns1:sendDateTime>"
         "<ns1:destmobile>13800138000</ns1:destmobile><ns1:msgText>送气提醒</ns1:msgText>",
         Answer::Integer,
         [](Library& l, char**) {
             // The send time is passed and expected verbatim in sendDateTime, between password and
             // destmobile.
             return l.sendTimelyMessage("acct", "pw", "2024-05-01 08:30:00", "13800138000",
                                        gbk("送气提醒").c_str());
         }},
        {"getUserInfo", "getUserInfo",
         "<ns1:account>acct</ns1:account><ns1:password>pw</ns1:password>", Answer::Text,
         [](Library& l, char** out) { return l.getUserInfo("acct", "pw", out); }},
        {"getReceipt", "getReceipt",
         "<ns1:account>acct</ns1:account><ns1:password>pw</ns1:password>"
         "<ns1:taskID>4711</ns1:taskID>",
         Answer::Text,
         [](Library& l, char** out) { return l.getReceipt("acct", "pw", "4711", out); }},
        {"getReceivedMsg", "getReceivedMsg",
         "<ns1:account>acct</ns1:account><ns1:password>pw</ns1:password><ns1:param>0</ns1:param>",
         Answer::Text8,
         [](Library& l, char** out) { return l.getReceivedMsg("acct", "pw", 0, out); }},
        {"getTimelySendStatus", "getTimelySendStatus",
         "<ns1:account>acct</ns1:account><ns1:password>pw</ns1:password>"
         "<ns1:datetime_from>2024-05-01 00:00:00</ns1:datetime_from>"
         "<ns1:datetime_to>2024-05-31 23:59:59</ns1:datetime_to>",
         Answer::Text,
         [](Library& l, char** out) {
             // Both bounds are given here, so both datetime elements appear;
             // optionalArgumentsAndNumbers covers the cases where they are null.
             return l.getTimelySendStatus("acct", "pw", "2024-05-01 00:00:00",
                                          "2024-05-31 23:59:59", out);
         }},
        {"getBalance", "getUserInfo",
         "<ns1:account>acct</ns1:account><ns1:password>pw</ns1:password>", Answer::Balance,
         [](Library& l, char**) { return l.getBalance("acct", "pw"); }},
    };
    return table;
}

// One way the gateway can fail a call, and the result callers get.
struct Failure {
    // Row label, printed with the actual result when a failure check does not hold.
    const char* name;
    // Takes the operation so that a reply can depend on its SOAP name, as the wrong-element and
    // malformed-XML cases do.
    std::function<Reply(const Operation&)> reply;
    // Result every operation must return for this reply, whatever its answer kind.
    int32_t result;
};

// text with the first from replaced by to.
std::string edited(std::string text, std::string_view from, std::string_view to)
{
    // Needs from to occur in text: if find returns npos, std::string::replace throws
    // std::out_of_range instead of editing.
    return text.replace(text.find(from), from.size(), to);
}

// Reply of kind Close, used for the "closed without an answer" failure, which callers are expected
// to see as -99.
Reply closing()
{
    Reply reply;
    reply.kind = Reply::Kind::Close;
    return reply;
}

// Built once, like operations(). failedCalls runs all six entries for each operation.
const std::vector<Failure>& failures()
{
    static const std::vector<Failure> table = {
        {"Client fault", [](const Operation&) { return answer(fault("SOAP-ENV:Client"), 500); },
         -101},
        {"Server fault", [](const Operation&) { return answer(fault("SOAP-ENV:Server"), 500); },
         -102},
        {"wrong response element",
         [](const Operation& op) {
             // Always names a different operation than the one called. validateUser gets a
             // modifyPassword response, and every other operation, for example sendMessage, gets a
             // validateUser response, expected as -103.
             const bool isValidate = std::string_view(op.soapOperation) == "validateUser";
             return answer(returning(isValidate ? "modifyPassword" : "validateUser", "1"));
         },
         -103},
        {"malformed XML",
         [](const Operation& op) {
             // The doubled "<" before the Return element makes the body not well-formed although
             // it still contains "1"; the result is the same -105 as a body with no XML.
             const std::string name = std::string("ns1:") + op.soapOperation;
             return answer(envelope("<" + name + "Response><<" + name + "Return>1</" + name
                                    + "Return></" + name + "Response>"));
         },
         -105},
        {"no XML at all", [](const Operation&) { return answer("Service Unavailable"); }, -105},
        {"closed without an answer", [](const Operation&) { return closing(); }, -99},
    };
    return table;
}

}  // namespace

// Tests the library's service functions against a Gateway created fresh for each test function.
// initTestCase loads the library once. init then creates a gateway, calls releaseAll and points
// the library at the new URL, so every test starts with an empty request log. cleanup destroys the
// gateway again.
class OperationsTest : public QObject {
    Q_OBJECT

private:
    // Loaded once in initTestCase and kept for the whole run.
    std::unique_ptr<Library> lib;
    // Replaced in every init, so requests() and connections() count only the current test
    // function's traffic.
    std::unique_ptr<Gateway> gateway;

    const Operation& operation(const char* function)
    {
        for (const auto& op : operations()) {
            if (std::string_view(op.function) == function)
                return op;
        }
        throw std::logic_error("no such operation");
    }

    // The one request the gateway received since init().
    Request onlyRequest()
    {
        // Holds only requests since init(), because init() makes a new Gateway for each test
        // function.
        const auto requests = gateway->requests();
        // Anything other than one request throws runtime_error with the count, for example
        // "expected one request, got 2".
        if (requests.size() != 1)
            throw std::runtime_error("expected one request, got "
                                     + std::to_string(requests.size()));
        return requests.front();
    }

private slots:
    // Library path is fixed at build time by LUMSMS_LIBRARY_PATH.
    void initTestCase() { lib = std::make_unique<Library>(LUMSMS_LIBRARY_PATH); }

    void init()
    {
        // New gateway first, because the URL passed to setWebService below comes from it.
        gateway = std::make_unique<Gateway>();
        // releaseAll runs before setWebService on every init, so the library is reset and then
        // redirected to this test's gateway.
        lib->releaseAll();
        lib->setWebService(gateway->url().c_str());
    }

    // After this the library still holds the old URL until the next init() sets a new one.
    void cleanup() { gateway.reset(); }

    void requestAndNormalAnswer_data()
    {
        // One row per operation, carrying its index into operations().
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < operations().size(); ++i)
            QTest::newRow(operations()[i].function) << int(i);
    }

    void requestAndNormalAnswer()
    {
        QFETCH(int, index);
        const Operation& op = operations()[std::size_t(index)];
        switch (op.answer) {
        // 1207 is returned in the element and expected back unchanged as the function's result.
        case Answer::Integer: gateway->setReply(answer(returning(op.soapOperation, "1207"))); break;
        case Answer::Text:
            // The reply holds entities. The buffer must contain the unescaped "& <OK>" text in gbk
            // form, so the library both unescapes and converts to the code page.
            gateway->setReply(answer(returning(op.soapOperation, "状态 &amp; &lt;OK&gt;")));
            break;
        case Answer::Text8:
            // Text8 answers are ASCII here and must come back unescaped but otherwise byte for
            // byte, with no code-page conversion.
            gateway->setReply(answer(returning(op.soapOperation, "13800138000,hi &amp; bye")));
            break;
        case Answer::Balance:
            // The return text is itself escaped markup. After unescaping, getBalance must find
            // remainFee inside it, here 356, and return that as the result.
            gateway->setReply(answer(returning(
                op.soapOperation,
                "&lt;userName&gt;x&lt;/userName&gt;&lt;remainFee&gt;356&lt;/remainFee&gt;")));
            break;
        }
        TextBuffer buffer;
        // Operations without a text answer ignore buffer.out(), so the buffer is only checked for
        // the Text kinds.
        const int32_t result = op.call(*lib, buffer.out());

        const Request request = onlyRequest();
        // Every operation posts to the same kServicePath, with HTTP/1.1.
        QCOMPARE(request.requestLine, std::string("POST ") + kServicePath + " HTTP/1.1");
        // requestBody wraps the children in the operation's element, so a wrong element name or a
        // changed argument order fails here.
        QCOMPARE(request.body, requestBody(op.soapOperation, op.children));
        switch (op.answer) {
        case Answer::Integer: QCOMPARE(result, 1207); break;
        case Answer::Text:
            QCOMPARE(result, 0);
            QCOMPARE(buffer.text(), gbk("状态 & <OK>"));
            break;
        case Answer::Text8:
            QCOMPARE(result, 0);
            QCOMPARE(buffer.text(), std::string("13800138000,hi & bye"));
            break;
        // 356 is the number inside remainFee, not 0, although getBalance goes out as a getUserInfo
        // call.
        case Answer::Balance: QCOMPARE(result, 356); break;
        }
    }

    void failedCalls_data()
    {
        // Same rows as requestAndNormalAnswer_data: one per operation, by index.
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < operations().size(); ++i)
            QTest::newRow(operations()[i].function) << int(i);
    }

    // Every way of failing, for every function: the result, and the caller's
    // buffer left alone.
    void failedCalls()
    {
        QFETCH(int, index);
        const Operation& op = operations()[std::size_t(index)];
        // All failures run against one gateway within this test function, so requests pile up and
        // are counted once the loop ends.
        for (const Failure& failure : failures()) {
            // setReply before each call; each call is expected to make one request and consume
            // this reply.
            gateway->setReply(failure.reply(op));
            TextBuffer buffer;
            const int32_t result = op.call(*lib, buffer.out());
            // On a mismatch the message gives the failure's name and the actual result, for
            // example "Client fault: -105".
            QVERIFY2(result == failure.result,
                     qPrintable(QString("%1: %2").arg(failure.name).arg(result)));
            // On any failure the library must not write to the caller's buffer.
            QVERIFY2(buffer.untouched(), failure.name);
        }
        // One request per failure, including the closed connection: the library must neither retry
        // nor skip the request.
        QCOMPARE(gateway->requests().size(), failures().size());

        // After the gateway cases the library is pointed at closed's URL; a call there is expected
        // to return -121 without touching the buffer.
        ClosedPort closed;
        lib->setWebService(closed.url().c_str());
        TextBuffer buffer;
        QCOMPARE(op.call(*lib, buffer.out()), -121);
        QVERIFY(buffer.untouched());
    }

    void faultCodes_data()
    {
        QTest::addColumn<std::string>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("result");
        // Fault rows all go through getUserInfo in faultCodes; the result depends on the fault
        // code, not on the operation.
        QTest::newRow("Client") << fault("SOAP-ENV:Client") << 500 << -101;
        // Status 200 with a Server fault still gives -102: the fault in the body decides, not the
        // HTTP status.
        QTest::newRow("Server, status 200") << fault("SOAP-ENV:Server") << 200 << -102;
        QTest::newRow("MustUnderstand") << fault("SOAP-ENV:MustUnderstand") << 500 << -108;
        QTest::newRow("VersionMismatch") << fault("SOAP-ENV:VersionMismatch") << 500 << -132;
        QTest::newRow("other code") << fault("SOAP-ENV:Busy") << 500 << -112;
        // The second argument to fault selects the SOAP 1.2 form; Sender and Receiver map to the
        // same results as Client and Server.
        QTest::newRow("SOAP 1.2 Sender") << fault("SOAP-ENV:Sender", true) << 500 << -101;
        QTest::newRow("SOAP 1.2 Receiver") << fault("SOAP-ENV:Receiver", true) << 500 << -102;
        // A 404 with an HTML body is reported as -504 rather than as an XML error.
        QTest::newRow("HTTP 404") << std::string("<html>not here</html>") << 404 << -504;
        const std::string whole = returning("getUserInfo", "1234");
        // The body is cut just before "34</", so it ends in the middle of the value "12" with the
        // status 200 promised. The expected result is -99, the same as a connection closed without
        // an answer.
        QTest::newRow("answer cut short") << whole.substr(0, whole.find("34</")) << 200 << -99;
        // An empty body at status 200 counts as malformed, -105.
        QTest::newRow("empty answer") << std::string() << 200 << -105;
        // A header the gateway says must be understood, which the library
        // does not know.
        QTest::newRow("header to be understood")
            << edited(returning("getUserInfo", "ab"), "<SOAP-ENV:Body>",
                      "<SOAP-ENV:Header><t:trace xmlns:t=\"urn:t\" SOAP-ENV:mustUnderstand=\"1\">"
                      "1</t:trace></SOAP-ENV:Header><SOAP-ENV:Body>")
            << 200 << -108;
    }

    void faultCodes()
    {
        QFETCH(std::string, body);
        QFETCH(int, status);
        QFETCH(int, result);
        // The status comes from the row, so the same fault body can be sent as 200 or 500.
        gateway->setReply(answer(body, status));
        TextBuffer buffer;
        // The buffer must stay untouched in every row, the 404 and cut-short answers included.
        QCOMPARE(lib->getUserInfo("acct", "pw", buffer.out()), result);
        QVERIFY(buffer.untouched());
    }

    // The kind of a fault is its code's local name in the envelope's
    // namespace, whatever prefix the gateway binds that namespace to.
    void faultKindsByNamespace_data()
    {
        QTest::addColumn<std::string>("body");
        QTest::addColumn<int>("result");
        // One fault kind, spelled both ways, with its expected result.
        struct Kind {
            const char* soap11;  // name in a 1.1 faultcode
            const char* soap12;  // name in a 1.2 Code/Value
            int result;
        };
        // Busy is no standard code; it stands for an unknown name and gives -112.
        const Kind kinds[] = {
            {"Client", "Sender", -101},
            {"Server", "Receiver", -102},
            {"MustUnderstand", "MustUnderstand", -108},
            {"VersionMismatch", "VersionMismatch", -132},
            {"Busy", "Busy", -112},
        };
        // CodeIn11 puts the 1.2 Code/Value form inside an envelope of the 1.1 kind.
        const std::pair<FaultStyle, const char*> styles[] = {
            {FaultStyle::Soap11, "SOAP 1.1"},
            {FaultStyle::Soap12, "SOAP 1.2"},
            {FaultStyle::CodeIn11, "Code/Value in 1.1"},
        };
        // 3 prefixes, 3 styles and 5 kinds give 45 rows, named for example "SOAP 1.1, soap,
        // Client".
        for (const char* prefix : {"SOAP-ENV", "soapenv", "soap"}) {
            for (const auto& [style, styleName] : styles) {
                for (const Kind& kind : kinds) {
                    // Only the Soap11 style uses the 1.1 names. Soap12 and CodeIn11 both use the
                    // 1.2 names, so Sender and Receiver must also be recognized in the Code/Value
                    // form inside a 1.1 envelope.
                    const char* name = style == FaultStyle::Soap11 ? kind.soap11 : kind.soap12;
                    // The code's prefix is always the one the envelope binds, so only the prefix
                    // spelling changes between rows.
                    const std::string code = std::string(prefix) + ":" + name;
                    QTest::addRow("%s, %s, %s", styleName, prefix, name)
                        << faultWithPrefix(prefix, style, code) << kind.result;
                }
            }
        }
        // The prefix alone decides nothing: a known name in another namespace
        // is some other fault.
        const auto declaredOnCode = [](std::string_view prefix, std::string_view code) {
            // Declares the prefix again on faultcode, bound to urn:gateway:faults. The local name
            // matches a known kind, but its namespace is not the envelope's.
            return edited(faultWithPrefix("soap", FaultStyle::Soap11, code), "<faultcode>",
                          "<faultcode xmlns:" + std::string(prefix) + "=\"urn:gateway:faults\">");
        };
        // SOAP-ENV:Server would be -102 under the envelope namespace; rebound, it is expected as
        // -112 like an unknown code.
        QTest::newRow("SOAP-ENV bound to another namespace")
            << declaredOnCode("SOAP-ENV", "SOAP-ENV:Server") << -112;
        // A Client name under the gateway's own namespace is expected as -112, not -101.
        QTest::newRow("gateway's own namespace") << declaredOnCode("gw", "gw:Client") << -112;
        // Adds a detail element with a foreign namespace after the code inside the Fault.
        const std::string withDetail
            = edited(faultWithPrefix("soapenv", FaultStyle::Soap11, "soapenv:Server"),
                     "</soapenv:Fault>",
                     "<detail><ns1:hostname xmlns:ns1=\"http://xml.apache.org/axis/\">gw"
                     "</ns1:hostname></detail></soapenv:Fault>");
        // The detail changes nothing: the Server code still gives -102.
        QTest::newRow("with detail") << withDetail << -102;
        // The envelope is built with the soap prefix but the code uses SOAP-ENV, which the row
        // name gives as unbound; expected -112.
        QTest::newRow("prefix bound to nothing")
            << faultWithPrefix("soap", FaultStyle::Soap11, "SOAP-ENV:Server") << -112;
    }

    void faultKindsByNamespace()
    {
        QFETCH(std::string, body);
        QFETCH(int, result);
        // Every row here is sent with status 500.
        gateway->setReply(answer(body, 500));
        TextBuffer buffer;
        QCOMPARE(lib->getUserInfo("acct", "pw", buffer.out()), result);
        QVERIFY(buffer.untouched());
    }

    // An answer that is not well-formed XML is the engine's XML error, even
    // where the library could make out the value it wanted; the caller gets
    // nothing of it.
    void malformedAnswers_data()
    {
        QTest::addColumn<std::string>("function");
        QTest::addColumn<std::string>("body");
        // Each row is not well-formed in a different place; all are expected to give -105 with the
        // buffer untouched.
        QTest::newRow("text closed by another end tag")
            << std::string("getUserInfo")
            << response("getUserInfo", "<ns1:getUserInfoReturn>ab</WRONG>");
        QTest::newRow("text closed by its parent's end tag")
            << std::string("getUserInfo")
            << response("getUserInfo", "<ns1:getUserInfoReturn>ab</ns1:getUserInfoResponse>");
        QTest::newRow("integer closed by another end tag")
            << std::string("validateUser")
            << response("validateUser", "<ns1:validateUserReturn>5</ns1:WRONG>");
        // The return element itself closes correctly and holds 5, but the wrong end tag on the
        // Response still makes the whole answer -105.
        QTest::newRow("response closed by another end tag")
            << std::string("validateUser")
            << envelope("<ns1:validateUserResponse><ns1:validateUserReturn>5"
                        "</ns1:validateUserReturn></ns1:WRONG>");
        // The bad end tag sits in an element before the return, which the library skips over; the
        // value 5 after it must not be returned.
        QTest::newRow("skipped element closed by another end tag")
            << std::string("validateUser")
            << response("validateUser", "<ns1:note>x</ns1:other>"
                                        "<ns1:validateUserReturn>5</ns1:validateUserReturn>");
        // Base text for the edits below; each edit breaks one end tag or inserts a broken header.
        const std::string whole = returning("getUserInfo", "ab");
        QTest::newRow("body closed by another end tag")
            << std::string("getUserInfo") << edited(whole, "</SOAP-ENV:Body>", "</SOAP-ENV:Bod>");
        QTest::newRow("envelope closed by another end tag")
            << std::string("getUserInfo")
            << edited(whole, "</SOAP-ENV:Envelope>", "</SOAP-ENV:Envelop>");
        // The header element opened as t:trace is closed as t:span, so an error in the header must
        // be caught as well.
        QTest::newRow("header closed by another end tag")
            << std::string("getUserInfo")
            << edited(whole, "<SOAP-ENV:Body>",
                      "<SOAP-ENV:Header><t:trace xmlns:t=\"urn:trace\">1</t:span>"
                      "</SOAP-ENV:Header><SOAP-ENV:Body>");
    }

    void malformedAnswers()
    {
        QFETCH(std::string, function);
        QFETCH(std::string, body);
        gateway->setReply(answer(body));
        TextBuffer buffer;
        // Rows name only getUserInfo or validateUser, and anything other than getUserInfo goes to
        // validateUser.
        const int32_t result = function == "getUserInfo"
            ? lib->getUserInfo("acct", "pw", buffer.out())
            : lib->validateUser("acct", "pw");
        QCOMPARE(result, -105);
        QVERIFY(buffer.untouched());
    }

    // What real servers write and the library must go on reading: their own
    // prefixes, default namespaces, attributes, headers, comments and white
    // space.
    void wellFormedAnswers_data()
    {
        QTest::addColumn<std::string>("body");
        QTest::addColumn<std::string>("text");
        // Namespace of the SOAP 1.1 envelope, used by the rows that build their own envelope
        // instead of using returning or response.
        const std::string soap11 = "http://schemas.xmlsoap.org/soap/envelope/";
        // Namespace of the response elements, fixed at build time by LUMSMS_NS1_URI.
        const std::string ns1 = LUMSMS_NS1_URI;
        QTest::newRow("other prefixes, more declarations")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope xmlns:soapenv=\""
                + soap11
                + "\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soapenv:Body>"
                  "<gw:getUserInfoResponse xmlns:gw=\""
                + ns1
                + "\"><gw:getUserInfoReturn>ab</gw:getUserInfoReturn>"
                  "</gw:getUserInfoResponse></soapenv:Body></soapenv:Envelope>"
            << std::string("ab");
        // The response and return elements carry no prefix and take ns1 as the default namespace.
        QTest::newRow("default namespace")
            << "<soap:Envelope xmlns:soap=\"" + soap11
                + "\"><soap:Body><getUserInfoResponse xmlns=\"" + ns1
                + "\"><getUserInfoReturn>ab</getUserInfoReturn></getUserInfoResponse>"
                  "</soap:Body></soap:Envelope>"
            << std::string("ab");
        // Single-quoted attributes, an id on Body, encodingStyle, xsi:type and an attribute value
        // with an entity must all be accepted.
        QTest::newRow("attributes")
            << "<soapenv:Envelope xmlns:soapenv='" + soap11
                + "' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
                  "xmlns:xsd='http://www.w3.org/2001/XMLSchema'><soapenv:Body id='b'>"
                  "<ns1:getUserInfoResponse soapenv:encodingStyle="
                  "'http://schemas.xmlsoap.org/soap/encoding/' xmlns:ns1='"
                + ns1
                + "'><ns1:getUserInfoReturn xsi:type='xsd:string' note=\"a &amp; b\">ab"
                  "</ns1:getUserInfoReturn></ns1:getUserInfoResponse></soapenv:Body>"
                  "</soapenv:Envelope>"
            << std::string("ab");
        // XML declaration, comments before the envelope and inside the Body, newlines and blanks
        // inside tags, and a header with mustUnderstand="0" must all be accepted.
        QTest::newRow("header, comments, white space")
            << "<?xml version=\"1.0\"?>\n<!-- gateway -->\n<soapenv:Envelope\n  xmlns:soapenv=\""
                + soap11 + "\"\n  xmlns:ns1=\"" + ns1
                + "\" >\n  <soapenv:Header>\n    <t:trace xmlns:t=\"urn:trace\" "
                  "soapenv:mustUnderstand=\"0\"><t:id>7</t:id></t:trace>\n  </soapenv:Header>\n"
                  "  <soapenv:Body >\n    <!-- answer -->\n    <ns1:getUserInfoResponse\n    >\n"
                  "      <ns1:getUserInfoReturn >ab</ns1:getUserInfoReturn >\n"
                  "    </ns1:getUserInfoResponse >\n  </soapenv:Body>\n</soapenv:Envelope >\n"
            << std::string("ab");
        // Nested foreign elements, an empty element and an inner default namespace around the
        // return must be skipped whole.
        QTest::newRow("other elements with children around the return")
            << response("getUserInfo",
                        "<ns1:meta><ns1:a>1</ns1:a><ns1:b/></ns1:meta>"
                        "<ns1:getUserInfoReturn>ab</ns1:getUserInfoReturn><x:y xmlns:x=\"urn:x\">"
                        "<x:z q=\"1\"><x:w>2</x:w><x:w/></x:z><v xmlns=\"urn:v\">3</v></x:y>")
            << std::string("ab");
        // A self-closing return gives result 0 and an empty text, not an error.
        QTest::newRow("empty element") << response("getUserInfo", "<ns1:getUserInfoReturn/>")
                                       << std::string();
        QTest::newRow("encoded string type")
            << response("getUserInfo",
                        "<ns1:getUserInfoReturn xsi:type=\"soapenc:string\" "
                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">ab"
                        "</ns1:getUserInfoReturn>")
            << std::string("ab");
        // Mixed text and child elements inside a skipped element must not end up in the result.
        QTest::newRow("text between skipped elements")
            << response("getUserInfo", "<ns1:note>t<ns1:b>x</ns1:b>u<ns1:c/>v</ns1:note>"
                                       "<ns1:getUserInfoReturn>ab</ns1:getUserInfoReturn>")
            << std::string("ab");
        // A SOAP 1.2 envelope namespace is accepted for a normal answer as well as for faults.
        QTest::newRow("SOAP 1.2")
            << "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
                  "<ns1:getUserInfoResponse xmlns:ns1=\""
                + ns1
                + "\"><ns1:getUserInfoReturn>ab</ns1:getUserInfoReturn>"
                  "</ns1:getUserInfoResponse></env:Body></env:Envelope>"
            << std::string("ab");
    }

    void wellFormedAnswers()
    {
        QFETCH(std::string, body);
        QFETCH(std::string, text);
        gateway->setReply(answer(body));
        TextBuffer buffer;
        // Every row must give result 0 and exactly the expected text.
        QCOMPARE(lib->getUserInfo("acct", "pw", buffer.out()), 0);
        QCOMPARE(buffer.text(), text);
    }

    // Each required argument NULL in turn: -200 and no traffic.
    void requiredArguments()
    {
        TextBuffer buffer;
        // out points at a real buffer, so in each call only the argument named in its row is null.
        char** out = buffer.out();
        const char* s = "x";
        // 33 calls, each required pointer null in turn. The getTimelySendStatus dates are left out
        // because they are optional, and getReceivedMsg's param is an int.
        const std::vector<std::pair<const char*, std::function<int32_t()>>> calls = {
            {"validateUser account", [&] { return lib->validateUser(nullptr, s); }},
            {"validateUser password", [&] { return lib->validateUser(s, nullptr); }},
            {"modifyPassword account", [&] { return lib->modifyPassword(nullptr, s, s); }},
            {"modifyPassword old", [&] { return lib->modifyPassword(s, nullptr, s); }},
            {"modifyPassword new", [&] { return lib->modifyPassword(s, s, nullptr); }},
            {"sendMessage account", [&] { return lib->sendMessage(nullptr, s, s, s); }},
            {"sendMessage password", [&] { return lib->sendMessage(s, nullptr, s, s); }},
            {"sendMessage destmobile", [&] { return lib->sendMessage(s, s, nullptr, s); }},
            {"sendMessage msgText", [&] { return lib->sendMessage(s, s, s, nullptr); }},
            {"sendBatchMessage account", [&] { return lib->sendBatchMessage(nullptr, s, s, s); }},
            {"sendBatchMessage password", [&] { return lib->sendBatchMessage(s, nullptr, s, s); }},
            {"sendBatchMessage destmobile",
             [&] { return lib->sendBatchMessage(s, s, nullptr, s); }},
            {"sendBatchMessage msgText", [&] { return lib->sendBatchMessage(s, s, s, nullptr); }},
            {"sendTimelyMessage account",
             [&] { return lib->sendTimelyMessage(nullptr, s, s, s, s); }},
            {"sendTimelyMessage password",
             [&] { return lib->sendTimelyMessage(s, nullptr, s, s, s); }},
            {"sendTimelyMessage time", [&] { return lib->sendTimelyMessage(s, s, nullptr, s, s); }},
            {"sendTimelyMessage destmobile",
             [&] { return lib->sendTimelyMessage(s, s, s, nullptr, s); }},
            {"sendTimelyMessage msgText",
             [&] { return lib->sendTimelyMessage(s, s, s, s, nullptr); }},
            {"getUserInfo account", [&] { return lib->getUserInfo(nullptr, s, out); }},
            {"getUserInfo password", [&] { return lib->getUserInfo(s, nullptr, out); }},
            {"getUserInfo out", [&] { return lib->getUserInfo(s, s, nullptr); }},
            {"getReceipt account", [&] { return lib->getReceipt(nullptr, s, s, out); }},
            {"getReceipt password", [&] { return lib->getReceipt(s, nullptr, s, out); }},
            {"getReceipt taskId", [&] { return lib->getReceipt(s, s, nullptr, out); }},
            {"getReceipt out", [&] { return lib->getReceipt(s, s, s, nullptr); }},
            {"getReceivedMsg account", [&] { return lib->getReceivedMsg(nullptr, s, 0, out); }},
            {"getReceivedMsg password", [&] { return lib->getReceivedMsg(s, nullptr, 0, out); }},
            {"getReceivedMsg out", [&] { return lib->getReceivedMsg(s, s, 0, nullptr); }},
            {"getTimelySendStatus account",
             [&] { return lib->getTimelySendStatus(nullptr, s, s, s, out); }},
            {"getTimelySendStatus password",
             [&] { return lib->getTimelySendStatus(s, nullptr, s, s, out); }},
            {"getTimelySendStatus out",
             [&] { return lib->getTimelySendStatus(s, s, s, s, nullptr); }},
            {"getBalance account", [&] { return lib->getBalance(nullptr, s); }},
            {"getBalance password", [&] { return lib->getBalance(s, nullptr); }},
        };
        // The row name is the failure message, so a miss shows which argument was not caught.
        for (const auto& [name, call] : calls)
            QVERIFY2(call() == -200, name);

        // An out that points at no buffer is as unusable as no out.
        char* noBuffer = nullptr;
        // A non-null out whose char* is null must be refused just like a null out.
        QCOMPARE(lib->getUserInfo(s, s, &noBuffer), -200);
        QCOMPARE(lib->getReceipt(s, s, s, &noBuffer), -200);
        QCOMPARE(lib->getReceivedMsg(s, s, 0, &noBuffer), -200);
        QCOMPARE(lib->getTimelySendStatus(s, s, s, s, &noBuffer), -200);

        // No connection at all: the arguments are checked before any network traffic.
        QCOMPARE(gateway->connections(), 0);
        QVERIFY(buffer.untouched());
    }

    // Arguments that may be NULL or are numbers, as they appear in the request.
    void optionalArgumentsAndNumbers()
    {
        // One reply serves every case; only the request bodies are checked, not the results.
        gateway->setReply(answer(returning("getReceipt", "")));
        TextBuffer buffer;
        const std::string credentials
            = "<ns1:account>a</ns1:account><ns1:password>p</ns1:password>";
        struct Case {
            const char* name;
            std::function<void()> call;
            std::string operation;
            std::string children;
        };
        // A null date leaves its element out of the request completely, as the "no dates" and
        // "only an end date" rows show.
        const std::vector<Case> cases = {
            {"no dates",
             [&] { lib->getTimelySendStatus("a", "p", nullptr, nullptr, buffer.out()); },
             "getTimelySendStatus", credentials},
            {"only an end date",
             [&] { lib->getTimelySendStatus("a", "p", nullptr, "2024-06-01", buffer.out()); },
             "getTimelySendStatus", credentials + "<ns1:datetime_to>2024-06-01</ns1:datetime_to>"},
            {"taskId without digits", [&] { lib->getReceipt("a", "p", "none", buffer.out()); },
             "getReceipt", credentials + "<ns1:taskID>0</ns1:taskID>"},
            {"taskId with blanks, sign, text",
             [&] { lib->getReceipt("a", "p", "  -12abc", buffer.out()); }, "getReceipt",
             credentials + "<ns1:taskID>-12</ns1:taskID>"},
            {"taskId past 32 bits", [&] { lib->getReceipt("a", "p", "99999999999", buffer.out()); },
             "getReceipt", credentials + "<ns1:taskID>2147483647</ns1:taskID>"},
            {"negative param", [&] { lib->getReceivedMsg("a", "p", -3, buffer.out()); },
             "getReceivedMsg", credentials + "<ns1:param>-3</ns1:param>"},
        };
        for (const Case& c : cases)
            c.call();
        const auto requests = gateway->requests();
        // One request per case, in the same order as cases.
        QCOMPARE(requests.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i)
            QVERIFY2(requests[i].body == requestBody(cases[i].operation, cases[i].children),
                     cases[i].name);
    }

    // 8-bit texts go out one byte per character; only the message text is
    // read in the callers' code page.
    void textEncodingAndEscapes()
    {
        gateway->setReply(answer(returning("sendMessage", "1")));
        // Markup characters, CR, LF, tab, a double quote and code-page bytes all in one account
        // string.
        const std::string account = std::string("a&b<c>d\r\ne\tf\"g") + gbk("你");
        // Code-page text, markup characters, control characters and a trailing lone byte.
        const std::string message = gbk("你好") + "&<>\r\n\t\"" + "\x81";
        // The mobile numbers with a dash and a blank pass through as written; 1 is the value from
        // the reply.
        QCOMPARE(lib->sendMessage(account.c_str(), "p", "138-0013 8000", message.c_str()), 1);
        // Expected: &, < and > escaped, CR and LF written as character references, tab and quote
        // left raw. Each code-page byte of the account becomes its own two-byte UTF-8 sequence,
        // while the message is converted back to Chinese and its trailing lone byte becomes "?".
        QCOMPARE(onlyRequest().body,
                 requestBody(
                     "sendMessage",
                     "<ns1:account>a&amp;b&lt;c&gt;d&#xD;&#xA;e\tf\"g\xC3\x84\xC3\xA3</ns1:account>"
                     "<ns1:password>p</ns1:password>"
                     "<ns1:destmobile>138-0013 8000</ns1:destmobile>"
                     "<ns1:msgText>你好&amp;&lt;&gt;&#xD;&#xA;\t\"?</ns1:msgText>"));
    }

    void answerTextInCodePage_data()
    {
        QTest::addColumn<std::string>("returned");
        QTest::addColumn<std::string>("expected");
        // The returned Chinese is expected in the buffer in gbk form.
        QTest::newRow("Chinese") << std::string("剩余短信 356 条") << gbk("剩余短信 356 条");
        // A character gbk cannot hold becomes "?" while the rest is still converted.
        QTest::newRow("outside GBK") << std::string("余额😀") << gbk("余额") + "?";
        // An empty return element gives result 0 and an empty text.
        QTest::newRow("empty element") << std::string() << std::string();
    }

    void answerTextInCodePage()
    {
        QFETCH(std::string, returned);
        QFETCH(std::string, expected);
        gateway->setReply(answer(returning("getUserInfo", returned)));
        TextBuffer buffer;
        QCOMPARE(lib->getUserInfo("a", "p", buffer.out()), 0);
        QCOMPARE(buffer.text(), expected);
    }

    void bufferLimit_data()
    {
        QTest::addColumn<std::string>("function");
        QTest::addColumn<std::string>("returned");
        QTest::addColumn<std::string>("expected");
        // Code-page form of one Chinese character, two bytes in every row below.
        const std::string zhong = gbk("中");
        // The buffer takes at most 2047 bytes of text: 2047 fit unchanged, and 2048 are cut to
        // 2047.
        QTest::newRow("2047 bytes fit")
            << std::string("getUserInfo") << std::string(2047, 'a') << std::string(2047, 'a');
        QTest::newRow("2048 bytes cut to 2047")
            << std::string("getUserInfo") << std::string(2048, 'a') << std::string(2047, 'a');
        // 2045 + 2 = 2047 bytes, so the double-byte character still fits whole.
        QTest::newRow("double-byte character ending at 2047")
            << std::string("getUserInfo") << std::string(2045, 'a') + "中"
            << std::string(2045, 'a') + zhong;
        // 2046 + 2 = 2048 would pass the limit; the character is dropped whole rather than split,
        // leaving 2046 bytes.
        QTest::newRow("double-byte character across the limit")
            << std::string("getUserInfo") << std::string(2046, 'a') + "中"
            << std::string(2046, 'a');
        // 1500 characters are 3000 bytes. 1023 of them are 2046 bytes, and the 1024th would make
        // 2048, so 1023 remain.
        QTest::newRow("long Chinese text") << std::string("getTimelySendStatus") <<
            [] {
                std::string s;
                for (int i = 0; i < 1500; ++i)
                    s += "中";
                return s;
            }()
                                           << [&] {
                                                  std::string s;
                                                  for (int i = 0; i < 1023; ++i)
                                                      s += zhong;
                                                  return s;
                                              }();
        // 8-bit text is cut at the same 2047 bytes, here from 5000.
        QTest::newRow("8-bit text")
            << std::string("getReceivedMsg") << std::string(5000, 'm') << std::string(2047, 'm');
    }

    void bufferLimit()
    {
        QFETCH(std::string, function);
        QFETCH(std::string, returned);
        QFETCH(std::string, expected);
        gateway->setReply(answer(returning(function, returned)));
        TextBuffer buffer;
        // -1 only until one of the three branches assigns it; anything other than getUserInfo or
        // getTimelySendStatus goes to getReceivedMsg.
        int32_t result = -1;
        if (function == "getUserInfo")
            result = lib->getUserInfo("a", "p", buffer.out());
        else if (function == "getTimelySendStatus")
            result = lib->getTimelySendStatus("a", "p", nullptr, nullptr, buffer.out());
        else
            result = lib->getReceivedMsg("a", "p", 1, buffer.out());
        QCOMPARE(result, 0);
        QCOMPARE(buffer.text(), expected);
        // The guard behind the buffer must be intact, so nothing was written past the limit.
        QVERIFY(buffer.guardIntact());
    }

    void balance_data()
    {
        QTest::addColumn<std::string>("returned");
        QTest::addColumn<int>("balance");
        QTest::newRow("whole number")
            << std::string("&lt;remainFee&gt;120&lt;/remainFee&gt;") << 120;
        // Digits stop at the ".", so 12.5 is expected as 12.
        QTest::newRow("decimal") << std::string("&lt;remainFee&gt;12.5&lt;/remainFee&gt;") << 12;
        // An empty remainFee gives 0, not the -1 of a missing element.
        QTest::newRow("empty element") << std::string("&lt;remainFee&gt;&lt;/remainFee&gt;") << 0;
        // Leading blanks are skipped, the sign is kept and the trailing text is ignored, giving
        // -7.
        QTest::newRow("blanks, sign, text")
            << std::string("&lt;remainFee&gt;  -7 条&lt;/remainFee&gt;") << -7;
        // A value past 32 bits is expected as INT32_MAX.
        QTest::newRow("past the 32-bit range")
            << std::string("&lt;remainFee&gt;99999999999&lt;/remainFee&gt;") << INT32_MAX;
        QTest::newRow("among Chinese text")
            << std::string("账户：张三 &lt;remainFee&gt;88&lt;/remainFee&gt; 条") << 88;
        // An end tag before the start tag does not count; the end tag is looked for after the
        // start, so 9 is found.
        QTest::newRow("end tag only before the start")
            << std::string("&lt;/remainFee&gt;&lt;remainFee&gt;9&lt;/remainFee&gt;") << 9;
        // A start tag without an end tag after it gives -1, like a missing element.
        QTest::newRow("no end tag") << std::string("&lt;remainFee&gt;120") << -1;
        QTest::newRow("end tag before, none after")
            << std::string("&lt;/remainFee&gt;&lt;remainFee&gt;120") << -1;
        QTest::newRow("no element") << std::string("&lt;userName&gt;x&lt;/userName&gt;") << -1;
    }

    void balance()
    {
        QFETCH(std::string, returned);
        QFETCH(int, balance);
        gateway->setReply(answer(returning("getUserInfo", returned)));
        // getBalance has no buffer; the row's number is its whole result.
        QCOMPARE(lib->getBalance("a", "p"), balance);
    }

    void responseChildren_data()
    {
        QTest::addColumn<std::string>("content");
        QTest::addColumn<int>("result");
        QTest::newRow("return first") << std::string(
            "<ns1:validateUserReturn>5</ns1:validateUserReturn><ns1:note>x</ns1:note>")
                                      << 5;
        QTest::newRow("return last") << std::string(
            "<ns1:note>x</ns1:note><ns1:validateUserReturn>5</ns1:validateUserReturn>")
                                     << 5;
        // With two return elements the first one counts: 5, not 6.
        QTest::newRow("second copy ignored")
            << std::string("<ns1:validateUserReturn>5</ns1:validateUserReturn>"
                           "<ns1:validateUserReturn>6</ns1:validateUserReturn>")
            << 5;
        // No return element in an integer answer gives 0 rather than an error.
        QTest::newRow("no return") << std::string("<ns1:note>x</ns1:note>") << 0;
        // Type attributes, newlines and blanks around the number, and a blank in the end tag still
        // give 5.
        QTest::newRow("typed, in white space")
            << std::string("<ns1:validateUserReturn xsi:type=\"xsd:int\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n  5 \n"
                           "</ns1:validateUserReturn >")
            << 5;
    }

    void responseChildren()
    {
        QFETCH(std::string, content);
        QFETCH(int, result);
        gateway->setReply(answer(response("validateUser", content)));
        QCOMPARE(lib->validateUser("a", "p"), result);
    }

    // The library must not read a return text that is not there.
    void textAnswerWithoutReturn()
    {
        // A text answer without a return element gives result 0 and an empty text in the buffer.
        gateway->setReply(answer(response("getReceipt", "<ns1:note>x</ns1:note>")));
        TextBuffer buffer;
        QCOMPARE(lib->getReceipt("a", "p", "1", buffer.out()), 0);
        QCOMPARE(buffer.text(), std::string());
        // An empty response for getBalance gives -1, the same as a text without remainFee.
        gateway->setReply(answer(response("getUserInfo", "")));
        QCOMPARE(lib->getBalance("a", "p"), -1);
    }
};

// Runs OperationsTest without creating an application object.
QTEST_APPLESS_MAIN(OperationsTest)
#include "test_operations.moc"
