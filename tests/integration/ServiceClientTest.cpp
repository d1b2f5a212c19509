#include "ServiceClientFixture.h"
#include "ServiceProcess.h"
#include "secure/WireGuardKeyGenerator.h"

#include <algorithm>

namespace tarnwik {

namespace {

using test::run;
using test::text;

/// The client towards the real service process.
class ServiceClient : public test::ServiceClientFixture
{
protected:
    TarnwikAPIClient stranger() { return clientAt(m_origin, std::nullopt); }

    SessionResponse signIn(const char *password = "demo")
    {
        return run(
            stranger().signIn(text("demo@tarnwik.example"), text(password), text("macOS client"), text("macos")));
    }

    TarnwikAPIClient customer() { return clientAt(m_origin, signIn().token); }

    static CustomerDevice registerDevice(const TarnwikAPIClient &api, const QString &publicKey)
    {
        return run(api.createDevice(text("macOS device"), text("macos"), publicKey));
    }

    service::ServiceProcess m_service;
    QString m_origin = m_service.waitForOrigin();
};

TEST_F(ServiceClient, signsInAndReadsTheAccount)
{
    const SessionResponse session = signIn();
    EXPECT_FALSE(session.token.isEmpty());
    EXPECT_EQ(session.account.email, text("demo@tarnwik.example"));
    EXPECT_EQ(run(clientAt(m_origin, session.token).account()), session.account);
}

TEST_F(ServiceClient, isRefusedWithAWrongPasswordOrNoToken)
{
    EXPECT_EQ(failureOf(stranger().signIn(text("demo@tarnwik.example"), text("no"), text("Desk"), text("macos"))),
              "envelope invalid_credentials");
    EXPECT_EQ(failureOf(stranger().account()), "envelope unauthorized");
    EXPECT_EQ(failureOf(clientAt(m_origin, QString()).nodes()), "envelope unauthorized");
}

TEST_F(ServiceClient, listsNodesInTheServersOrder)
{
    const QList<ExitNode> nodes = run(customer().nodes());
    ASSERT_EQ(nodes.size(), 5);
    EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end(), [](auto &a, auto &b) { return a.id < b.id; }));
    EXPECT_EQ(nodes.first().name, text("Helsinki 1"));
}

TEST_F(ServiceClient, registersADeviceWithAGeneratedKey)
{
    const TarnwikAPIClient api = customer();
    EXPECT_EQ(run(api.devices()), QList<CustomerDevice>());
    const QString publicKey = WireGuardKeyGenerator::generate().publicKey;
    const CustomerDevice device = registerDevice(api, publicKey);
    EXPECT_EQ(device.name, text("macOS device"));
    EXPECT_EQ(device.platform, text("macos"));
    EXPECT_EQ(device.publicKey, publicKey);
    EXPECT_EQ(run(api.devices()), QList<CustomerDevice>{device});
    EXPECT_EQ(failureOf(api.createDevice(text("again"), text("macos"), publicKey)),
              "envelope public_key_already_registered");
}

TEST_F(ServiceClient, getsATunnelProfileForANode)
{
    const TarnwikAPIClient api = customer();
    const CustomerDevice device = registerDevice(api, WireGuardKeyGenerator::generate().publicKey);
    const DeviceProfileResponse response = run(api.createProfile(device.id, 3));
    EXPECT_EQ(response.profile.nodeId, 3);
    EXPECT_EQ(response.created, true);
    ASSERT_TRUE(response.tunnelProfile);
    EXPECT_EQ(response.tunnelProfile->node.name, text("Zurich 1"));
    EXPECT_EQ(response.tunnelProfile->protocolName, text("amneziawg"));
    EXPECT_FALSE(response.tunnelProfile->amneziawg.isEmpty());
    EXPECT_EQ(run(api.tunnelProfile(response.profile.id)), *response.tunnelProfile);
    EXPECT_EQ(run(api.createProfile(device.id, 3)).profile.id, response.profile.id);
    EXPECT_EQ(run(api.devices()).first().profiles.size(), 1);
}

TEST_F(ServiceClient, isRefusedWhatIsNotThere)
{
    const TarnwikAPIClient api = customer();
    const CustomerDevice device = registerDevice(api, WireGuardKeyGenerator::generate().publicKey);
    EXPECT_TRUE(failureOf(api.createProfile(device.id, 999)).starts_with("envelope "));
    EXPECT_TRUE(failureOf(api.createProfile(device.id, 4)).starts_with("envelope node_offline"));
    EXPECT_TRUE(failureOf(api.createProfile(device.id + 1, 1)).starts_with("envelope "));
    EXPECT_TRUE(failureOf(api.tunnelProfile(12345)).starts_with("envelope "));
}

TEST_F(ServiceClient, isRefusedATransactionThatNobodySigned)
{
    const TarnwikAPIClient api = customer();
    const Account before = run(api.account());
    EXPECT_EQ(failureOf(api.syncAppleTransaction(text("not signed"))), "envelope invalid_signed_transaction_jws");
    const QString forged = text("eyJhbGciOiJFUzI1NiJ9.eyJwcm9kdWN0SWQiOiJhbGwifQ.c2lnbmF0dXJl");
    EXPECT_EQ(failureOf(api.syncAppleTransaction(forged)), "envelope invalid_transaction");
    EXPECT_EQ(run(api.account()), before);
}

TEST_F(ServiceClient, isAStrangerAfterSigningOut)
{
    const TarnwikAPIClient api = customer();
    const TarnwikAPIClient other = customer();
    run(api.signOut());
    EXPECT_EQ(failureOf(api.account()), "envelope unauthorized");
    EXPECT_EQ(failureOf(api.signOut()), "envelope unauthorized");
    EXPECT_EQ(run(other.nodes()).size(), 5) << "the other session must go on";
}

TEST_F(ServiceClient, findsTheServiceBehindATrailingSlash)
{
    EXPECT_EQ(run(clientAt(m_origin + u'/', signIn().token).nodes()).size(), 5);
}

} // namespace

} // namespace tarnwik
