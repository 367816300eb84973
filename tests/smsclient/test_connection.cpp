// How libLumsms.so reaches the gateway: its exports, its settings, the HTTP
// request it sends, proxies, https and a gateway that falls silent.
#include "qtest_strings.h"
#include "support.h"

#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <unistd.h>

using namespace smstest;

namespace {

const std::string kAnswer = returning("getUserInfo", "&lt;remainFee&gt;42&lt;/remainFee&gt;");

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct ContextDeleter {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};

// A self-signed server certificate for the given subject alternative names
// ("IP:127.0.0.1", "DNS:gateway.example").
struct Certificate {
    std::unique_ptr<EVP_PKEY, KeyDeleter> key;
    std::unique_ptr<X509, CertificateDeleter> x509;

    Certificate(const char* commonName, const char* altNames)
        : key(EVP_EC_gen("P-256"))
        , x509(X509_new())
    {
        X509* cert = x509.get();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key.get());
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, altNames},
                                         std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            X509_add_ext(cert, extension, -1);
            X509_EXTENSION_free(extension);
        }
        X509_sign(cert, key.get(), EVP_sha256());
    }

    void writePem(const QString& path) const
    {
        FILE* file = std::fopen(path.toLocal8Bit().constData(), "w");
        PEM_write_X509(file, x509.get());
        std::fclose(file);
    }

    std::unique_ptr<SSL_CTX, ContextDeleter> serverContext() const
    {
        std::unique_ptr<SSL_CTX, ContextDeleter> context(SSL_CTX_new(TLS_server_method()));
        SSL_CTX_use_certificate(context.get(), x509.get());
        SSL_CTX_use_PrivateKey(context.get(), key.get());
        return context;
    }
};

// Points fd at a fresh pipe for the object's life; what was written to it
// or left unread can be looked at before it is put back.
class RedirectedFd {
public:
    explicit RedirectedFd(int fd)
        : fd_(fd)
        , saved_(::dup(fd))
    {
        if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::runtime_error("pipe");
        ::dup2(fd == 0 ? pipe_[0] : pipe_[1], fd_);
    }
    ~RedirectedFd()
    {
        restore();
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    void feed(const std::string& data) { (void)!::write(pipe_[1], data.data(), data.size()); }
    void restore()
    {
        if (saved_ >= 0) {
            std::fflush(nullptr);
            ::dup2(saved_, fd_);
            ::close(saved_);
            saved_ = -1;
        }
    }
    std::string pending()
    {
        std::string data;
        char chunk[512];
        long n;
        while ((n = ::read(pipe_[0], chunk, sizeof chunk)) > 0)
            data.append(chunk, std::size_t(n));
        return data;
    }

private:
    int fd_;
    int saved_;
    int pipe_[2];
};

// A gateway on http or https whose certificate the library trusts while
// the object lives.
class TrustedGateway {
public:
    explicit TrustedGateway(bool tls)
        : server_("127.0.0.1", "IP:127.0.0.1")
        , context_(server_.serverContext())
        , gateway_(tls ? context_.get() : nullptr)
    {
        server_.writePem(dir_.filePath("trusted.pem"));
        qputenv("SSL_CERT_FILE", dir_.filePath("trusted.pem").toLocal8Bit());
    }
    ~TrustedGateway() { qunsetenv("SSL_CERT_FILE"); }
    TrustedGateway(const TrustedGateway&) = delete;
    TrustedGateway& operator=(const TrustedGateway&) = delete;

    Gateway* operator->() { return &gateway_; }

private:
    Certificate server_;
    QTemporaryDir dir_;
    std::unique_ptr<SSL_CTX, ContextDeleter> context_;
    Gateway gateway_;
};

void httpAndHttps()
{
    QTest::addColumn<bool>("tls");
    QTest::newRow("http") << false;
    QTest::newRow("https") << true;
}

// A message text of the given number of characters in GBK (3 bytes each in
// UTF-8).
std::string longMessage(int characters)
{
    std::string message;
    for (int i = 0; i < characters; ++i)
        message += "\xD6\xD0";  // a common character
    return message;
}

// How long a call took, beside its result.
template <typename Call> std::pair<int32_t, std::chrono::steady_clock::duration> timed(Call call)
{
    const auto start = std::chrono::steady_clock::now();
    const int32_t result = call();
    return {result, std::chrono::steady_clock::now() - start};
}

}  // namespace

class ConnectionTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Library> lib;
    std::unique_ptr<Gateway> gateway;

    // A call through the library whose request reaches the given gateway.
    Request callReaching(Gateway& target)
    {
        const auto before = target.requests().size();
        TextBuffer buffer;
        const int32_t result = lib->getUserInfo("acct", "pw", buffer.out());
        const auto requests = target.requests();
        if (result != 0 || requests.size() != before + 1)
            throw std::runtime_error("call did not reach the gateway: " + std::to_string(result));
        return requests.back();
    }

private slots:
    void initTestCase() { lib = std::make_unique<Library>(LUMSMS_LIBRARY_PATH); }

    void init()
    {
        gateway = std::make_unique<Gateway>();
        gateway->setReply(answer(kAnswer));
        lib->releaseAll();
        lib->setWebService(gateway->url().c_str());
    }

    void cleanup() { gateway.reset(); }

    // The SOAP engine inside must stay private: another copy in the process
    // would otherwise bind to it.
    void onlyTheInterfaceIsExported()
    {
        for (const char* name : {"namespaces", "soap_new_LIBRARY_VERSION_REQUIRED_20824",
                                 "soap_ssl_init", "soap_getelement", "soap_call_ns1__getUserInfo"})
            QVERIFY2(::dlsym(lib->handle(), name) == nullptr, name);
    }

    void requestHeaders()
    {
        const Request request = callReaching(*gateway);
        QCOMPARE(request.requestLine, std::string("POST ") + kServicePath + " HTTP/1.1");
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"Host", "127.0.0.1:" + std::to_string(gateway->port())},
            {"User-Agent", "gSOAP/2.7"},
            {"Content-Type", "text/xml; charset=utf-8"},
            {"Content-Length", std::to_string(request.body.size())},
            {"Connection", "close"},
            {"SOAPAction", "\"\""},
        };
        QCOMPARE(request.headers.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(request.headers[i].first, expected[i].first);
            QCOMPARE(request.headers[i].second, expected[i].second);
        }
    }

    void setWebService()
    {
        Gateway other;
        other.setReply(answer(kAnswer));
        lib->setWebService(other.url().c_str());
        callReaching(other);
        QCOMPARE(lib->setWebService(nullptr), 0);
        callReaching(other);
        QCOMPARE(gateway->connections(), 0);
    }

    // After releaseAll there is no endpoint: calls fail without talking to
    // anyone, the process's standard input and output included.
    void releaseAllLeavesNoEndpoint()
    {
        QCOMPARE(lib->releaseAll(), 0);
        QCOMPARE(lib->setWebService(nullptr), 0);
        TextBuffer buffer;
        int32_t result;
        std::string written, unread;
        {
            RedirectedFd in(0), out(1);
            const std::string stdinAnswer = "HTTP/1.1 200 OK\r\nContent-Length: "
                + std::to_string(kAnswer.size()) + "\r\n\r\n" + kAnswer;
            in.feed(stdinAnswer);
            result = lib->getUserInfo("acct", "secret", buffer.out());
            in.restore();
            out.restore();
            written = out.pending();
            unread = in.pending();
            QCOMPARE(unread, stdinAnswer);
        }
        QVERIFY2(result < 0, qPrintable(QString::number(result)));
        QCOMPARE(written, std::string());
        QVERIFY(buffer.untouched());
        QCOMPARE(gateway->connections(), 0);

        lib->setWebService(gateway->url().c_str());
        callReaching(*gateway);
    }

    void proxy_data()
    {
        QTest::addColumn<std::string>("endpoint");
        QTest::addColumn<std::string>("host");
        QTest::addColumn<std::string>("user");
        QTest::addColumn<std::string>("password");
        QTest::addColumn<std::string>("authorization");
        QTest::newRow("credentials, port 80")
            << std::string("http://sms.example.invalid") + kServicePath
            << std::string("sms.example.invalid") << std::string("depot") << std::string("s3cret")
            << std::string("Basic ZGVwb3Q6czNjcmV0");
        QTest::newRow("no credentials, port 8080")
            << std::string("http://sms.example.invalid:8080") + kServicePath
            << std::string("sms.example.invalid:8080") << std::string() << std::string()
            << std::string();
        QTest::newRow("user without password")
            << std::string("http://sms.example.invalid:8080") + kServicePath
            << std::string("sms.example.invalid:8080") << std::string("depot") << std::string()
            << std::string();
    }

    void proxy()
    {
        QFETCH(std::string, endpoint);
        QFETCH(std::string, host);
        QFETCH(std::string, user);
        QFETCH(std::string, password);
        QFETCH(std::string, authorization);
        lib->setWebService(endpoint.c_str());
        QCOMPARE(lib->setProxy("127.0.0.1", gateway->port(), user.c_str(), password.c_str()), 0);
        const Request request = callReaching(*gateway);
        QCOMPARE(request.requestLine, "POST " + endpoint + " HTTP/1.1");
        QCOMPARE(request.header("Host").value_or(""), host);
        QCOMPARE(request.header("Proxy-Authorization").value_or(""), authorization);
    }

    void proxySettings()
    {
        Gateway proxy;
        proxy.setReply(answer(kAnswer));
        const std::string direct = std::string("POST ") + kServicePath + " HTTP/1.1";
        const std::string viaProxy = "POST " + gateway->url() + " HTTP/1.1";

        // An empty host turns the proxy off.
        lib->setProxy("127.0.0.1", proxy.port(), nullptr, nullptr);
        QCOMPARE(callReaching(proxy).requestLine, viaProxy);
        lib->setProxy("", 9, nullptr, nullptr);
        QCOMPARE(callReaching(*gateway).requestLine, direct);

        // A NULL host keeps it off but still stores the credentials, which a
        // later host then uses.
        lib->setProxy(nullptr, 0, "depot", "s3cret");
        QCOMPARE(callReaching(*gateway).requestLine, direct);
        lib->setProxy("127.0.0.1", proxy.port(), nullptr, nullptr);
        const Request authorised = callReaching(proxy);
        QCOMPARE(authorised.requestLine, viaProxy);
        QCOMPARE(authorised.header("Proxy-Authorization").value_or(""),
                 std::string("Basic ZGVwb3Q6czNjcmV0"));

        // releaseAll forgets host and credentials alike.
        lib->releaseAll();
        lib->setWebService(gateway->url().c_str());
        QCOMPARE(callReaching(*gateway).requestLine, direct);
        lib->setProxy("127.0.0.1", proxy.port(), nullptr, nullptr);
        QVERIFY(!callReaching(proxy).header("Proxy-Authorization"));
    }

    void https_data()
    {
        QTest::addColumn<std::string>("serverName");
        QTest::addColumn<bool>("serverTrusted");
        QTest::addColumn<int>("result");
        QTest::newRow("trusted, matching address") << std::string("127.0.0.1") << true << 0;
        QTest::newRow("not trusted") << std::string("127.0.0.1") << false << -123;
        QTest::newRow("trusted, other host name") << std::string("gateway.example") << true << -123;
    }

    void https()
    {
        QFETCH(std::string, serverName);
        QFETCH(bool, serverTrusted);
        QFETCH(int, result);
        const std::string altName = (serverName == "127.0.0.1" ? "IP:" : "DNS:") + serverName;
        const Certificate server(serverName.c_str(), altName.c_str());
        const Certificate stranger("127.0.0.1", "IP:127.0.0.1");
        QTemporaryDir dir;
        const QString trustFile = dir.filePath("trusted.pem");
        (serverTrusted ? server : stranger).writePem(trustFile);
        qputenv("SSL_CERT_FILE", trustFile.toLocal8Bit());
        qputenv("SSL_CERT_DIR", dir.path().toLocal8Bit());

        const auto context = server.serverContext();
        Gateway secure(context.get());
        secure.setReply(answer(kAnswer));
        lib->setWebService(secure.url().c_str());
        TextBuffer buffer;
        QCOMPARE(lib->getUserInfo("acct", "pw", buffer.out()), result);
        if (result == 0) {
            QCOMPARE(buffer.text(), std::string("<remainFee>42</remainFee>"));
            QCOMPARE(secure.requests().size(), std::size_t(1));
        } else {
            QVERIFY(buffer.untouched());
            QVERIFY(secure.requests().empty());
        }
        qunsetenv("SSL_CERT_FILE");
        qunsetenv("SSL_CERT_DIR");
    }

    void gatewayHangsUp_data() { httpAndHttps(); }

    // Hanging up while the library still writes must fail the call, not end
    // the process with SIGPIPE, and leave the thread's signals as they were.
    void gatewayHangsUp()
    {
        QFETCH(bool, tls);
        TrustedGateway rude(tls);
        Reply drop;
        drop.kind = Reply::Kind::Drop;
        rude->setReply(drop);
        lib->setWebService(rude->url().c_str());

        const int32_t result
            = lib->sendMessage("acct", "pw", "13800138000", longMessage(200000).c_str());
        QVERIFY2(result < 0, qPrintable(QString::number(result)));
        sigset_t pending, blocked;
        sigpending(&pending);
        pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
        QVERIFY(!sigismember(&pending, SIGPIPE));
        QVERIFY(!sigismember(&blocked, SIGPIPE));
        QCOMPARE(rude->connections(), 1);
    }

    // A gateway that takes the request and never answers is given up on
    // after the stall time-out (one second in this build of the library).
    void silentGateway()
    {
        Library quick(LUMSMS_QUICK_LIBRARY_PATH);
        Reply silence;
        silence.kind = Reply::Kind::Hold;
        silence.hold = std::chrono::seconds(10);
        gateway->setReply(silence);
        quick.setWebService(gateway->url().c_str());
        TextBuffer buffer;
        const auto [result, waited]
            = timed([&] { return quick.getUserInfo("acct", "pw", buffer.out()); });
        QCOMPARE(result, -99);
        QVERIFY(waited >= std::chrono::milliseconds(900));
        QVERIFY(waited < std::chrono::seconds(5));
        QVERIFY(buffer.untouched());
        QCOMPARE(gateway->requests().size(), std::size_t(1));
    }

    void drippingGateway_data() { httpAndHttps(); }

    // A gateway that never falls silent but answers a byte at a time, each
    // well within the stall time-out, is given up on when the call's own
    // time is up (two seconds in this build of the library).
    void drippingGateway()
    {
        QFETCH(bool, tls);
        TrustedGateway dripping(tls);
        Reply drip = answer(kAnswer);
        drip.kind = Reply::Kind::Drip;
        drip.hold = std::chrono::milliseconds(100);
        dripping->setReply(drip);

        Library quick(LUMSMS_QUICK_LIBRARY_PATH);
        quick.setWebService(dripping->url().c_str());
        TextBuffer buffer;
        const auto [result, waited]
            = timed([&] { return quick.getUserInfo("acct", "pw", buffer.out()); });
        QCOMPARE(result, -99);
        QVERIFY(waited >= std::chrono::milliseconds(1900));
        QVERIFY(waited < std::chrono::seconds(5));
        QVERIFY(buffer.untouched());
        QCOMPARE(dripping->requests().size(), std::size_t(1));
    }

    // Sending counts against the same time: a gateway that takes a long
    // message in slowly, never stalling the library for long, is given up
    // on when the call's time is up, though it would answer at once.
    void slowlyReadingGateway()
    {
        // 64 KB every 400 ms: the 3 MB request would take about 19 s to be
        // read whole. The bound leaves room for preparing the request on a
        // loaded machine.
        Reply slow = answer(returning("sendMessage", "1"));
        slow.readPause = std::chrono::milliseconds(400);
        gateway->setReply(slow);
        const std::string message = longMessage(1000000);

        Library quick(LUMSMS_QUICK_LIBRARY_PATH);
        quick.setWebService(gateway->url().c_str());
        const auto [result, waited] = timed(
            [&] { return quick.sendMessage("acct", "pw", "13800138000", message.c_str()); });
        QCOMPARE(result, -99);
        QVERIFY(waited >= std::chrono::milliseconds(1900));
        QVERIFY(waited < std::chrono::seconds(10));
    }
};

QTEST_APPLESS_MAIN(ConnectionTest)
#include "test_connection.moc"
