// The system's proxy, as the environment names it. What the system's answer is reduced to:
// tst_QSystemConfigurationProxyFactorySystem.

#include "support/Rows.h"

#include <CalyxClient/QSystemConfigurationProxyFactory>

#include <QMap>
#include <QNetworkProxy>
#include <QObject>
#include <QTest>
#include <QUrl>

#include <cstdlib>

namespace {

void setEnvironment(const char* name, const QByteArray& value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

// Written down as far as it matters.
QString describe(const QNetworkProxy& proxy)
{
    const QMap<int, QString> kinds = {{QNetworkProxy::NoProxy, "none"},
                                      {QNetworkProxy::HttpProxy, "http"},
                                      {QNetworkProxy::Socks5Proxy, "socks5"}};
    return QStringLiteral("%1 %2:%3@%4:%5")
        .arg(kinds.value(proxy.type(), "other"), proxy.user(), proxy.password(), proxy.hostName())
        .arg(proxy.port());
}

QStringList describe(const QList<QNetworkProxy>& proxies)
{
    QStringList list;
    for (const QNetworkProxy& proxy : proxies)
        list.append(describe(proxy));
    return list;
}

QString primary()
{
    return describe(QSystemConfigurationProxyFactory::getPrimaryProxy());
}

QString primaryText()
{
    return QSystemConfigurationProxyFactory::getProxyString();
}

QList<QNetworkProxyQuery> queries()
{
    QList<QNetworkProxyQuery> list;
    for (const char* url :
         {"http://school.test/tavisto/login", "https://school.test/", "http://127.0.0.1:8080/",
          "https://inside.test/", "ws://school.test/", "ftp://school.test/"})
        list.append(QNetworkProxyQuery(QUrl(QString::fromLatin1(url))));
    list.append(QNetworkProxyQuery(QStringLiteral("school.test"), 443));
    list.append(QNetworkProxyQuery(QStringLiteral("inside.test"), 443));
    return list;
}

QStringList answers()
{
    QSystemConfigurationProxyFactory factory;
    QStringList list;
    for (const QNetworkProxyQuery& query : queries())
        list.append(describe(factory.queryProxy(query)).join(QLatin1Char(' ')));
    return list;
}

QStringList applicationsAnswers()
{
    QStringList list;
    for (const QNetworkProxyQuery& query : queries())
        list.append(describe(QNetworkProxyFactory::proxyForQuery(query)).join(QLatin1Char(' ')));
    return list;
}

// As a connector does it each time that it opens.
void openOnce()
{
    const QString proxy = primaryText();
    if (!proxy.isEmpty())
        QSystemConfigurationProxyFactory::exportToEnvironment(proxy);
}

/// A proxy of the application's own.
class OwnFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        if (query.peerHostName() == QLatin1String("inside.test"))
            return {QNetworkProxy::NoProxy};
        return {QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("own.test"), 1080)};
    }
};

/// One that asks the system, by way of the class itself.
class AskingFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery&) override
    {
        return {QSystemConfigurationProxyFactory::getPrimaryProxy()};
    }
};

const QString NONE = QStringLiteral("none :@:0");

} // namespace

class tst_QSystemConfigurationProxyFactory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        qunsetenv("http_proxy");
        qunsetenv("no_proxy");
    }

    void environmentNamesTheProxy_data()
    {
        const QByteArray proxy = "http://p.test:3128";
        const QString known = "http :@p.test:3128";
        const QString named = "p.test:3128";
        const QString withCredentials = "http user:secret@p.test:3128";
        const QString local = "http :@127.0.0.1:8888";
        const QByteArray unset;
        rows<QByteArray, QByteArray, QString, QString>({
            {"not set", unset, unset, NONE, ""},
            {"empty", "", unset, NONE, ""},
            {"HTTP", proxy, unset, known, named},
            {"HTTP with a slash", proxy + '/', unset, known, named},
            {"IPv4", "http://127.0.0.1:8888", unset, local, "127.0.0.1:8888"},
            {"with credentials", "http://user:secret@p.test:3128", unset, withCredentials, named},
            {"SOCKS", "socks5://p.test:1081", unset, "socks5 :@p.test:1081", "p.test:1081"},
            {"scheme that is no proxy's", "ftp://p.test:21", unset, NONE, ""},
            {"without scheme", "p.test:3128", unset, known, named},
            {"IPv4 without scheme", "127.0.0.1:8888", unset, local, "127.0.0.1:8888"},
            {"credentials without scheme", "user:secret@p.test:3128", unset, withCredentials, named},
            {"not for others", proxy, "localhost,127.0.0.1,inside.test", known, named},
            {"for all but none", proxy, "", known, named},
            // The ends of the names of public sites.
            {"not for public hosts", proxy, ".com,.org,.net,.edu,.int,.info", NONE, ""},
        });
    }
    void environmentNamesTheProxy()
    {
        const auto [value, noProxy, proxy, text] = row<QByteArray, QByteArray, QString, QString>();
        setEnvironment("http_proxy", value);
        setEnvironment("no_proxy", noProxy);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(primary(), proxy);
            QCOMPARE(primaryText(), text);
            openOnce(); // which leaves the answers as they were
            QCOMPARE(QString::fromLatin1(qgetenv("http_proxy")), text.isEmpty() ? QString(value) : text);
        }
    }

    void exportPutsTheProxyIntoTheEnvironment()
    {
        QSystemConfigurationProxyFactory::exportToEnvironment(QStringLiteral("p.test:3128"));
        QCOMPARE(QByteArray(std::getenv("http_proxy")), QByteArray("p.test:3128"));
        // What is in the environment outlives what it was made from.
        for (int i = 0; i < 100; ++i)
            QSystemConfigurationProxyFactory::exportToEnvironment(QStringLiteral("p%1.test:3128").arg(i));
        QCOMPARE(QByteArray(std::getenv("http_proxy")), QByteArray("p99.test:3128"));
        QSystemConfigurationProxyFactory::exportToEnvironment(QStringLiteral(":65535"));
        QCOMPARE(QByteArray(std::getenv("http_proxy")), QByteArray("p99.test:3128"));
    }

    void changeAfterAnExportIsSeen()
    {
        qputenv("http_proxy", "http://p.test:3128");
        openOnce();
        qputenv("http_proxy", "http://q.test:4000");
        QCOMPARE(primaryText(), QStringLiteral("q.test:4000"));
        openOnce();
        openOnce();
        QCOMPARE(primaryText(), QStringLiteral("q.test:4000"));
        qunsetenv("http_proxy");
        QCOMPARE(primary(), NONE);
        openOnce();
        QCOMPARE(primary(), NONE);
        qputenv("http_proxy", "http://p.test:3128");
        QCOMPARE(primaryText(), QStringLiteral("p.test:3128"));
        openOnce();
        qputenv("no_proxy", ".com,.org,.net,.edu,.int,.info");
        QCOMPARE(primary(), NONE);
        qunsetenv("no_proxy");
        QCOMPARE(primary(), QStringLiteral("http :@p.test:3128"));
    }

    void factoryAnswersAsTheApplicationWould_data()
    {
        rows<QByteArray, QByteArray>({
            {"none", QByteArray(), QByteArray()},
            {"HTTP", "http://p.test:3128", QByteArray()},
            {"with credentials", "http://user:secret@p.test:3128", QByteArray()},
            {"SOCKS", "socks5://p.test:1081", QByteArray()},
            {"some hosts without", "http://127.0.0.1:3128", "inside.test,127.0.0.1"},
        });
    }
    void factoryAnswersAsTheApplicationWould()
    {
        const auto [value, noProxy] = row<QByteArray, QByteArray>();
        setEnvironment("http_proxy", value);
        setEnvironment("no_proxy", noProxy);
        const QStringList expected = applicationsAnswers();
        QCOMPARE(expected.size(), queries().size());
        QCOMPARE(answers(), expected);
        for (int i = 0; i < 3; ++i) {
            openOnce();
            QCOMPARE(answers(), expected);
        }
        // Without the factory, what was exported would be in the way.
        QVERIFY(value.isNull() || applicationsAnswers() != expected);
    }

    void factoryOfTheApplicationMayAskAgain_data()
    {
        rows<bool>({{"one of the class", true}, {"one that asks the class", false}});
    }
    void factoryOfTheApplicationMayAskAgain()
    {
        const auto [isOurs] = row<bool>();
        const QNetworkProxyQuery query(QUrl(QStringLiteral("http://school.test/")));
        setEnvironment("http_proxy", "http://p.test:3128");
        const QStringList proxies = describe(QNetworkProxyFactory::systemProxyForQuery(query));
        QCOMPARE(proxies.constFirst(), QStringLiteral("http :@p.test:3128"));
        if (isOurs)
            QNetworkProxyFactory::setApplicationProxyFactory(new QSystemConfigurationProxyFactory);
        else
            QNetworkProxyFactory::setApplicationProxyFactory(new AskingFactory);
        openOnce();
        // The system may also say what to do without that proxy.
        const QStringList expected = proxies.mid(0, isOurs ? -1 : 1);
        QCOMPARE(describe(QSystemConfigurationProxyFactory().queryProxy(query)), expected);
        QCOMPARE(describe(QNetworkProxyFactory::proxyForQuery(query)), expected);
    }

    void proxiesOfTheApplicationGoFirst_data() { rows<bool>({{"proxy", false}, {"factory", true}}); }
    void proxiesOfTheApplicationGoFirst()
    {
        const auto [isFactory] = row<bool>();
        qputenv("http_proxy", "http://p.test:3128");
        if (isFactory)
            QNetworkProxyFactory::setApplicationProxyFactory(new OwnFactory);
        else
            QNetworkProxy::setApplicationProxy(
                {QNetworkProxy::Socks5Proxy, QStringLiteral("own.test"), 1080});
        const QStringList expected = applicationsAnswers();
        QVERIFY(expected.first().startsWith(QLatin1String("socks5 :@own.test:1080")));
        QCOMPARE(answers(), expected);
        openOnce();
        QCOMPARE(answers(), expected);
    }
};

QTEST_GUILESS_MAIN(tst_QSystemConfigurationProxyFactory)
#include "tst_QSystemConfigurationProxyFactory.moc"
