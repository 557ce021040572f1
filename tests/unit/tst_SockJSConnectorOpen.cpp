#include "support/ConnectorTest.h"
#include "support/Rows.h"
#include "support/ScriptedHttpServer.h"
#include "support/WaitFor.h"
#include "support/WallClock.h"
#include "transport/RANDSTRING.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>

/// What a connection opens: its URL, its request, its session id, its proxy, its open frame.
class TestSockJSConnectorOpen : public ConnectorTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                                 "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"})
            qunsetenv(name);
    }

    void urlIsBuiltFromItsParts_data()
    {
        columns<QString, QString>();
        // %1: the session id

        // A host of the loopback network where hardly anybody listens.
        const auto add = [](const char* url, const char* expected) { QTest::newRow(url) << url << expected; };
        add("https://127.9.8.7/base/", "wss://127.9.8.7:443/base/eventbus/119/%1/websocket");
        add("wss://127.9.8.7/base", "wss://127.9.8.7:443/base/eventbus/119/%1/websocket");
        add("wss://127.9.8.7:8443", "wss://127.9.8.7:8443/eventbus/119/%1/websocket");
        add("http://127.9.8.7:8080", "ws://127.9.8.7:8080/eventbus/119/%1/websocket");
        add("http://127.9.8.7", "ws://127.9.8.7:80/eventbus/119/%1/websocket");
        add("ws://127.9.8.7/", "ws://127.9.8.7:80/eventbus/119/%1/websocket");
        add("http://127.9.8.7:443/a/b/c/", "ws://127.9.8.7:443/a/b/c/eventbus/119/%1/websocket");
        add("other://127.9.8.7/x", "ws://127.9.8.7:80/x/eventbus/119/%1/websocket");
        add("http://127.9.8.7:81/x?y=z#f", "ws://127.9.8.7:81/x/eventbus/119/%1/websocket");
        add("http://user:word@127.9.8.7:81/x", "ws://127.9.8.7:81/x/eventbus/119/%1/websocket");
    }

    void urlIsBuiltFromItsParts()
    {
        const auto [url, expected] = row<QString, QString>();
        m_connector->setOpenLimit(5000); // in case that somebody does listen there

        QVERIFY(m_probe->open(QUrl(url), webSocket));

        const auto lines = m_log->debug(QStringLiteral("[SockJSConnector] Websocket url ="));
        QCOMPARE(lines.size(), 1);
        const QRegularExpression wanted(QRegularExpression::escape(expected).replace(
                                            QLatin1String("\\%1"), QLatin1String("[A-Za-z0-9]{8}")) +
                                        QLatin1String("(\\W|$)"));
        QVERIFY2(wanted.match(lines.first()).hasMatch(), qPrintable(lines.first()));
        QVERIFY(lines.first().contains(m_connector->sessionId()));
    }

    // Hosts make their objects first, and move them to their thread then.
    void runsOnTheThreadThatItWasMovedTo()
    {
        QThread* toldOn = nullptr;
        bool ended = false;
        QThread thread;
        auto* connector = new SockJSConnector;
        connect(connector, &SockJSConnector::connected, [&] {
            toldOn = QThread::currentThread();
            thread.quit();
        });
        connect(&thread, &QThread::started, connector, [=] { connector->open(m_server->url(), webSocket); });
        connect(&thread, &QThread::finished, connector, &QObject::deleteLater);
        connect(&thread, &QThread::finished, this, [&] { ended = true; });
        connector->setSilenceLimit(20000);
        connector->setOpenLimit(20000);
        connector->moveToThread(&thread);
        thread.start();

        QVERIFY(waitFor([&] { return ended; }));
        QVERIFY(thread.wait());
        QCOMPARE(toldOn, &thread);
        QCOMPARE(m_log->warnings(), QStringList());
    }

    void requestPath_data()
    {
        rows<QString, QString>({
            {"none", "", ""},
            {"root", "/", ""},
            {"no slash at its end", "/base", "/base"},
            {"slash at its end", "/base/", "/base"},
            {"two slashes at its end", "/base//", "/base/"},
            {"several segments", "/a/b/c/", "/a/b/c"},
            {"a blank", "/my base/", "/my%20base"},
        });
    }

    void requestPath()
    {
        const auto [path, base] = row<QString, QString>();

        for (const char* scheme : {"http", "ws"}) {
            QVERIFY(m_probe->openSession(m_server->url(path, QLatin1String(scheme)), webSocket));
            QCOMPARE(m_server->paths().last(), base + QLatin1String("/eventbus/119/") +
                                                   m_connector->sessionId() + QLatin1String("/websocket"));
        }
    }

    void upgradeRequestHasVersion13AndNoOrigin()
    {
        QVERIFY(openSession());

        const auto request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.headers.value("sec-websocket-version"), QByteArray("13"));
        QVERIFY(!request.headers.contains("origin"));
        QCOMPARE(request.headers.value("host"),
                 QByteArray("127.0.0.1:") + QByteArray::number(m_server->port()));
    }

    void logsTheTransportThatIsUp()
    {
        QVERIFY(openSession());

        QCOMPARE(m_log->debug(QStringLiteral("[SockJSConnector] CONNECTED via Websocket")).size(), 1);
        QCOMPARE(m_log->debug(QStringLiteral("[SockJSConnector]")).size(), 2); // that one and the URL
    }

    void sessionIdIsTheGeneratedOne()
    {
        WallClock::freeze();
        const auto expected = RANDSTRING::Generate(8);

        QVERIFY(openSession());

        QCOMPARE(m_connector->sessionId(), expected);
        QCOMPARE(m_server->requests().first().sessionId(), expected);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{8}$")).match(expected).hasMatch());
    }

    void randomSessionIdsDoNotFollowFromTheTime()
    {
        WallClock::freeze();
        const auto usual = RANDSTRING::Generate(800);
        m_connector->setRandomSessionIds(true);
        QSet<QString> ids;
        for (int i = 0; i < 50; ++i) {
            m_connector->open(m_server->url(), {});
            const auto id = m_connector->sessionId();
            QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{8}$")).match(id).hasMatch(),
                     qPrintable(id));
            QVERIFY2(!usual.contains(id), qPrintable(id));
            ids.insert(id);
        }
        QCOMPARE(ids.size(), 50);
    }

    void sessionIdsOfOneSecondDiffer()
    {
        WallClock::freeze();
        const auto second = RANDSTRING::Generate(16).right(8);
        QStringList ids;

        for (int i = 0; i < 5; ++i) {
            QVERIFY(openSession());
            QCOMPARE(m_connector->sessionId().size(), 8);
            QVERIFY2(!ids.contains(m_connector->sessionId()), qPrintable(ids.join(QLatin1Char(' '))));
            ids.append(m_connector->sessionId());
            QCOMPARE(m_server->requests().last().sessionId(), ids.last());
        }
        QCOMPARE(ids.at(1), second);

        WallClock::advance(1);
        const auto next = RANDSTRING::Generate(8);
        QVERIFY(openSession());
        QCOMPARE(m_connector->sessionId(), next);
    }

    void twoConnectorsOfOneSecondOpenTwoSessions()
    {
        WallClock::freeze();
        QVERIFY(openSession());
        SockJSConnector other;
        other.open(m_server->url(), webSocket);
        QTRY_VERIFY(other.isConnected());
        QVERIFY(other.sessionId() != m_connector->sessionId());
    }

    void withoutAProxyTheEnvironmentStaysAsItIs()
    {
        for (const char* value : {static_cast<const char*>(nullptr), ""}) {
            qunsetenv("http_proxy");
            if (value)
                qputenv("http_proxy", value);
            QVERIFY(openSession());
            QCOMPARE(qEnvironmentVariableIsSet("http_proxy"), value != nullptr);
            QVERIFY(qgetenv("http_proxy").isEmpty());
        }
        qunsetenv("http_proxy");
    }

    // What gets through a proxy is in tests/interop; this one refuses.
    void everyOpenGoesThroughTheProxyThatIsExported()
    {
        ScriptedHttpServer proxy;
        proxy.answerAlways("", HttpText::plain("", "", "403 Forbidden"));
        const auto address = QByteArray("127.0.0.1:") + QByteArray::number(proxy.port());
        qputenv("http_proxy", "http://" + address);
        for (int i = 0; i < 3; ++i) {
            const int before = proxy.count();
            QVERIFY(m_probe->open(m_server->url(), webSocket));
            QCOMPARE(qgetenv("http_proxy"), address);
            QVERIFY(proxy.count() > before);
            const auto request = proxy.requests().last();
            QCOMPARE(request.method + ' ' + request.path,
                     QByteArray("CONNECT 127.0.0.1:") + QByteArray::number(m_server->port()));
        }
        qunsetenv("http_proxy");
        QVERIFY(m_probe->events().isEmpty());
        QVERIFY(openSession());
        QCOMPARE(m_server->requests().size(), 1);
    }

    void openFrameInTheUpgradesPacketIsHeard()
    {
        m_server->setUpgrade(Server::OpenInSamePacket);
        m_server->setFirstFrames({"o", "a[\"one\",\"two\"]", "a[\"three\"]"});

        QVERIFY(m_probe->open(m_server->url(), webSocket));

        QTRY_COMPARE(m_probe->events(),
                     QStringList({"connected", "message one", "message two", "message three"}));
        QVERIFY(m_connector->isConnected());
    }
};

QTEST_GUILESS_MAIN(TestSockJSConnectorOpen)
#include "tst_SockJSConnectorOpen.moc"
