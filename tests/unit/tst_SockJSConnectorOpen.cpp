#include "support/ConnectorTest.h"
#include "support/Rows.h"
#include "support/ScriptedHttpServer.h"
#include "support/WaitFor.h"
#include "support/WallClock.h"
#include "transport/RANDSTRING.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <ctime>
#include <functional>
#include <memory>
#include <utility>

using Server = FakeSockJSServer;

namespace {

const auto noMore = QStringLiteral("[SockJSConnector] No more protocols found!");
const auto fellBack = QStringLiteral("[SockJSConnector] Fallback to XHR_Polling");
const auto upSocket = QStringLiteral("[SockJSConnector] CONNECTED via Websocket");

const std::pair<const char*, Server::Upgrade> refusals[] = {
    {"403", Server::Refuse403},
    {"404", Server::Refuse404},
    {"200", Server::Answer200},
    {"garbage", Server::AnswerGarbage},
    {"connection ended", Server::EndInstead},
    {"connection reset", Server::ResetInstead},
};

} // namespace

/// How a connection comes up: its URL, its request, its session id, its proxy, its open frame; the transports
/// that fail, which is tried next, and what the host hears of it; the wait for a server, what ends it, and
/// its limit.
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

    void upgradeRequestHasVersion13AndNoOriginAndIsLogged()
    {
        QVERIFY(openSession());
        const auto request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.headers.value("sec-websocket-version"), QByteArray("13"));
        QVERIFY(!request.headers.contains("origin"));
        QCOMPARE(request.headers.value("host"),
                 QByteArray("127.0.0.1:") + QByteArray::number(m_server->port()));
        QCOMPARE(m_log->debug(upSocket).size(), 1);
        QCOMPARE(m_log->debug(QStringLiteral("[SockJSConnector]")).size(), 2); // that one and the URL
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
        const auto generated = RANDSTRING::Generate(16);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{16}$")).match(generated).hasMatch());
        QStringList ids;
        for (int i = 0; i < 5; ++i) {
            QVERIFY(openSession());
            QCOMPARE(m_connector->sessionId().size(), 8);
            QVERIFY2(!ids.contains(m_connector->sessionId()), qPrintable(ids.join(QLatin1Char(' '))));
            ids.append(m_connector->sessionId());
            QCOMPARE(m_server->requests().last().sessionId(), ids.last());
        }
        QCOMPARE(ids.at(0) + ids.at(1), generated);
        SockJSConnector other; // a second one is told from the first as well
        other.open(m_server->url(), webSocket);
        QTRY_VERIFY(other.isConnected());
        QVERIFY(!ids.contains(other.sessionId()));
        WallClock::advance(1);
        const auto next = RANDSTRING::Generate(8);
        QVERIFY(openSession());
        QCOMPARE(m_connector->sessionId(), next);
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

    void aFailureGoesToPolling_data()
    {
        columns<Server::Upgrade, Protocols, bool>();
        for (const auto& [name, refusal] : refusals)
            QTest::newRow(name) << refusal << webSocketThenPolling << false;
        QTest::newRow("no answer within the limit") << Server::Silent << webSocketThenPolling << false;
        // Once the upgrade has been made, the list does not count.
        const Protocols others{SockJSConnector::WEBSOCKET, SockJSConnector::XHR_STREAMING};
        QTest::newRow("closed as WebSockets are") << Server::CloseAfterUpgrade << webSocket << true;
        QTest::newRow("closed, another one in the list") << Server::CloseAfterUpgrade << others << true;
        QTest::newRow("connection ended afterwards") << Server::EndAfterUpgrade << webSocket << true;
        QTest::newRow("connection reset afterwards") << Server::ResetAfterUpgrade << webSocket << true;
    }
    void aFailureGoesToPolling()
    {
        const auto [failure, protocols, fallsBack] = row<Server::Upgrade, Protocols, bool>();
        m_server->setFirstFrames({}); // the poll stays without an answer
        m_server->setUpgrade(failure);
        m_connector->setOpenLimit(failure == Server::Silent ? 200 : 0);
        QVERIFY(m_probe->open(m_server->url(QStringLiteral("/base")), protocols));
        QTRY_COMPARE(m_server->count(QStringLiteral("/xhr")), 1);
        const QString base = QStringLiteral("/base/eventbus/119/");
        const QString last = m_connector->sessionId();
        // One that has had its time is not gone on with.
        const QString first = failure == Server::Silent ? m_server->requests().first().sessionId() : last;
        QCOMPARE(m_server->paths(), QStringList({base + first + "/websocket", base + last + "/xhr"}));
        QVERIFY(!m_probe->hasClosed());
        QCOMPARE(m_log->debug(upSocket).isEmpty(), !fallsBack);
        QTRY_COMPARE(m_log->debug(fellBack).size(), fallsBack ? 1 : 0);
    }

    void nobodyListeningGoesToTheNextEntry()
    {
        const auto url = m_server->url();
        m_server->stopListening();
        QVERIFY(m_probe->open(url, {SockJSConnector::WEBSOCKET, SockJSConnector::WEBSOCKET}));
        QCOMPARE(m_log->debug(QStringLiteral("[SockJSConnector] Websocket url =")).size(), 2);
        QVERIFY(m_probe->events().isEmpty());
    }
    void allTransportsFailingIsSilent_data()
    {
        columns<Server::Upgrade, Protocols>();
        for (const auto& [name, refusal] : refusals)
            QTest::newRow(name) << refusal << webSocket;
        QTest::newRow("no open frame within the limit") << Server::Mute << webSocket;
        QTest::newRow("no transports") << Server::Open << Protocols();
    }
    void allTransportsFailingIsSilent()
    {
        const auto [upgrade, protocols] = row<Server::Upgrade, Protocols>();
        m_server->setUpgrade(upgrade);
        m_connector->setOpenLimit(upgrade == Server::Mute ? 200 : 0);
        QVERIFY(m_probe->open(m_server->url(), protocols));
        QTRY_COMPARE(m_server->endedSessions(), upgrade == Server::Mute ? 1 : 0);
        QTRY_COMPARE(m_server->openConnections(), 0);
        QVERIFY(anotherConnectorOpens());
        QVERIFY(m_probe->events().isEmpty());
        QVERIFY(!m_connector->isConnected());
        QCOMPARE(m_server->requests().size(), protocols.size() + 1); // the other one's
        QVERIFY(m_log->debug(noMore).isEmpty());
        QVERIFY(m_log->debug(QStringLiteral("[SockJSConnector] Websocket CLOSED")).isEmpty());
        // The next open() is not impaired.
        QVERIFY(openSession());
        QVERIFY(syncInbound());
    }

    void entriesAreTriedInOrder()
    {
        m_server->setUpgrades({Server::Refuse404, Server::ResetInstead, Server::Open});
        QVERIFY(m_probe->openSession(m_server->url(), webSocket + webSocket + webSocketThenPolling));
        const QString path =
            QStringLiteral("/eventbus/119/") + m_connector->sessionId() + QStringLiteral("/websocket");
        QCOMPARE(m_server->paths(), QStringList({path, path, path}));
        QCOMPARE(m_probe->events(), QStringList({"connected"}));
    }
    void unknownEntriesAreLoggedAndSkipped_data()
    {
        constexpr auto ws = SockJSConnector::WEBSOCKET;
        rows<Protocols, int, bool>({
            {"none", Protocols{ws}, 0, true},
            {"0 in front", Protocols{Protocol(0), ws}, 1, true},
            {"two bits in front", Protocols{Protocol(3), Protocol(7), ws}, 2, true},
            {"behind what opens", Protocols{ws, Protocol(5)}, 0, true},
            {"nothing else", Protocols{Protocol(6)}, 1, false},
        });
    }
    void unknownEntriesAreLoggedAndSkipped()
    {
        const auto [protocols, unknown, opens] = row<Protocols, int, bool>();
        QVERIFY(m_probe->open(m_server->url(), protocols));
        QCOMPARE(m_log->debug(noMore).size(), unknown);
        if (opens)
            QTRY_VERIFY(m_connector->isConnected());
        QCOMPARE(m_server->requests().size(), opens ? 1 : 0);
    }

    void xhrEntriesAskForTheirPath_data()
    {
        rows<int, QString, QString>({
            {"polling", 4, "/xhr", "[SockJSConnector] CONNECTED via xhr_polling"},
            {"streaming", 2, "/xhr_streaming", "[SockJSConnector] CONNECTED via xhr_streaming"},
        });
    }
    void xhrEntriesAskForTheirPath()
    {
        const auto [protocol, path, log] = row<int, QString, QString>();
        QVERIFY(m_probe->open(m_server->url(QStringLiteral("/base/")), {Protocol(protocol)}));
        QTRY_VERIFY(!m_server->requests().isEmpty());
        QCOMPARE(m_server->requests().first().method, QByteArray("POST"));
        QCOMPARE(m_server->paths().first(),
                 QStringLiteral("/base/eventbus/119/") + m_connector->sessionId() + path);
        QString line = m_log->debug(QStringLiteral("[SockJSConnector] CONNECTED via")).value(0);
        QCOMPARE(line.remove(QLatin1Char('"')).replace(QStringLiteral("xhr_ "), QStringLiteral("xhr_")), log);
    }

    void aFailedFallbackIsReportedAsClosed()
    {
        m_server->setUpgrade(Server::CloseAfterUpgrade);
        connect(m_server.get(), &Server::requested, m_server.get(), &Server::stopListening);
        QVERIFY(m_probe->open(m_server->url(), webSocket));
        QTRY_COMPARE(m_probe->events(), QStringList({"closed false"}));
        QVERIFY(m_log->debug(fellBack).isEmpty());
        QVERIFY(!m_connector->isConnected());
        m_connector->close();
        Server other;
        QVERIFY(m_probe->openSession(other.url(), webSocket));
        QCOMPARE(m_probe->events(), QStringList({"closed false", "connected"}));
    }

    void theWaitHasNoLimitOfItsOwn()
    {
        m_server->setUpgrade(Server::Silent);
        // Another connector with a limit, told to open during the wait, has long given up the same silence.
        SockJSConnector limited;
        limited.setOpenLimit(300);
        bool gaveUp = false;
        duringTheWait([&] {
            limited.open(m_server->url(), webSocket);
            gaveUp = true;
            m_server->answerUpgrade();
        });
        QVERIFY(m_probe->openSession(m_server->url(), webSocketThenPolling));
        QVERIFY(gaveUp);
        QVERIFY(syncInbound());
        QCOMPARE(m_server->count(QStringLiteral("/websocket")), 2);
        QCOMPARE(m_server->count(QStringLiteral("/xhr")), 0);
    }

    void quitBeforeTheApplicationRunsDoesNotEndIt()
    {
        QCoreApplication::quit();
        QVERIFY(openSession());
        forgetQuit();
        QVERIFY(syncInbound());
    }

    // A wait that spins takes as much processor time as it lasts.
    void theWaitSleeps()
    {
        m_server->setUpgrade(Server::Silent);
        m_connector->setOpenLimit(1000);
        const auto before = std::clock();
        QVERIFY(m_probe->open(m_server->url(), webSocket));
        QVERIFY2(std::clock() - before < CLOCKS_PER_SEC / 2, "the wait kept the processor busy");
    }

    void anXHRTransportMayBeConnectedWithEvents()
    {
        m_connector->setAsynchronousConnect(true);
        bool turned = false;
        QTimer::singleShot(0, this, [&turned] { turned = true; });
        m_connector->open(m_server->url(), {SockJSConnector::XHR_POLLING});
        QVERIFY(turned);
        QTRY_VERIFY(m_connector->isConnected());
    }

    void theLimitGivesUpAServerWithoutOpenFrame()
    {
        m_server->setUpgrades({Server::Mute, Server::Mute, Server::Open});
        m_connector->setOpenLimit(500);
        QVERIFY(m_probe->open(m_server->url(), webSocket + webSocket + webSocketThenPolling));
        QTRY_VERIFY(m_connector->isConnected());
        QVERIFY(syncInbound());
        QTRY_COMPARE(m_server->endedSessions(), 2);
        QVERIFY(syncInbound());
        QCOMPARE(m_server->count(QStringLiteral("/websocket")), 3);
        QCOMPARE(m_server->count(QStringLiteral("/xhr")), 0);
        QVERIFY(m_server->requests().first().sessionId() != m_server->requests().last().sessionId());
        QCOMPARE(m_probe->count(QStringLiteral("connected")), 1);
        QVERIFY(!m_probe->hasClosed());
    }

    void theLimitBoundsAPollingHandshake()
    {
        constexpr int withoutLimit = 30000; // milliseconds
        QTcpServer mute;                    // takes the connection, and answers no handshake
        QVERIFY(mute.listen(QHostAddress::LocalHost));
        m_connector->setOpenLimit(200);
        QElapsedTimer clock;
        clock.start();
        m_connector->open(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(mute.serverPort())),
                          {SockJSConnector::XHR_STREAMING, SockJSConnector::XHR_POLLING});
        QVERIFY(clock.elapsed() < withoutLimit);
        QVERIFY(m_probe->events().isEmpty());
    }

    void theLimitEndsWithTheAttempt_data() { rows<bool>({{"open", false}, {"closed", true}}); }
    void theLimitEndsWithTheAttempt()
    {
        const auto [closes] = row<bool>();
        m_server->setUpgrades({closes ? Server::Mute : Server::Open, Server::Silent});
        m_connector->setOpenLimit(200);
        QVERIFY(m_probe->open(m_server->url(), webSocketThenPolling));
        if (closes)
            m_connector->close();
        else
            QTRY_VERIFY(m_connector->isConnected());
        outlast(300);
        QCOMPARE(m_server->requests().size(), 2);
        QVERIFY(closes || syncInbound());
        QTRY_COMPARE(m_probe->count(QStringLiteral("closed false")), closes ? 1 : 0);
        QCOMPARE(m_connector->isConnected(), !closes);
    }

    void theLimitCountsFromTheNextOpen()
    {
        m_server->setUpgrades({Server::Mute, Server::Silent});
        QVERIFY(m_probe->open(m_server->url(), webSocketThenPolling));
        m_connector->setOpenLimit(100);
        outlast(300);
        QCOMPARE(m_server->requests().size(), 2);
        QCOMPARE(m_server->endedSessions(), 0);
        m_server->setUpgrade(Server::Mute);
        QVERIFY(m_probe->open(m_server->url(), webSocket));
        QTRY_COMPARE(m_server->endedSessions(), 2);
    }

    void aFarEndThatIsGoneIsNoticed_data()
    {
        constexpr auto ws = SockJSConnector::WEBSOCKET;
        constexpr auto streaming = SockJSConnector::XHR_STREAMING;
        constexpr auto polling = SockJSConnector::XHR_POLLING;
        constexpr auto byHand = Server::OpenInSamePacket; // which answers no pings
        rows<Protocol, Server::Upgrade, int, int, bool, bool, bool>({
            {"silence, websocket", ws, byHand, 100, 0, false, false, true},
            {"silence, streaming", streaming, byHand, 100, 0, false, false, true},
            {"silence, polling", polling, byHand, 100, 0, false, false, true},
            {"heartbeats, websocket", ws, byHand, 200, 0, true, false, false},
            {"heartbeats, streaming", streaming, byHand, 200, 0, true, false, false},
            {"heartbeats, polling", polling, byHand, 200, 0, true, false, false},
            {"answers pings no more", ws, byHand, 0, 20, false, true, true},
            {"has never answered pings", ws, byHand, 0, 20, false, false, false},
            {"answers no pings, but sends", ws, byHand, 0, 20, true, true, false},
            {"answers pings", ws, Server::Open, 0, 20, false, false, false},
            {"no limits", ws, byHand, 0, 0, false, true, false},
        });
    }
    void aFarEndThatIsGoneIsNoticed()
    {
        const auto [transport, upgrade, silenceLimit, pingInterval, heartbeats, pong, gone] =
            row<Protocol, Server::Upgrade, int, int, bool, bool, bool>();
        m_server->setUpgrades({upgrade, Server::Silent});
        m_connector->setSilenceLimit(silenceLimit);
        m_connector->setPingInterval(pingInterval);
        m_connector->setPongLimit(200);
        QVERIFY(m_probe->openSession(m_server->url(), {transport}));
        QTimer beats;
        connect(&beats, &QTimer::timeout, this, [this] { m_server->inject(QStringLiteral("h")); });
        if (heartbeats)
            beats.start(20);
        if (pong)
            m_server->injectPong();
        m_server->setUpgrade(Server::Silent);
        outlast(600);
        QCOMPARE(m_probe->count(QStringLiteral("closed false")), gone ? 1 : 0);
        QCOMPARE(m_connector->isConnected(), !gone);
    }

private:
    // Another connector waits in vain, and gives up after this time: limits that have begun before are over.
    void outlast(int msecs)
    {
        SockJSConnector other;
        other.setOpenLimit(msecs);
        other.open(m_server->url(), webSocket);
    }

    // Runs once, when the server has the first upgrade and has not answered it.
    void duringTheWait(const std::function<void()>& action)
    {
        const auto due = std::make_shared<bool>(true);
        connect(m_server.get(), &Server::requested, m_server.get(), [this, action, due] {
            if (std::exchange(*due, false))
                QTimer::singleShot(0, m_server.get(), action);
        });
    }
};

QTEST_GUILESS_MAIN(TestSockJSConnectorOpen)
#include "tst_SockJSConnectorOpen.moc"
