#pragma once

#include "wallet/Wallet.h"

namespace qn::test {

// A wallet of each coin for pictures and page tests: the wallets of the fixed
// scalars 0x18e14a7b...06321725 (key 1) and 0x0c28fca3...9d72aa1d (key 2), the
// common textbook examples, as python3 computed them independently (see
// EncodeWalletTest.GivesTheKnownWalletsOfFixedScalars). They hold no value and
// must never receive coins.
inline const TWallet ExampleWallets[4] = {
    {0, "1WKZHjLWzH1sdEU64avdVg2khELgmQKj2fsNtZffNRTZj51TeoGwp4MJFbgEmGqGkgf6jPdj2eBERQx",
     "Kx45GeUBSMPReYQwgXiKhG9FzNXrnCeutJp4yjTd5kKxCitadm3C",
     "KwdMAjGmerYanjeui5SHS7JkmpZvVipYvB2LJGU1ZxJwYvP98617"},
    {1, "ZAKppRHLwMeXUHww4ftvK2eL4UAiZmKZzza2ktWKbMRf3VvLjxzk2UFvXknjMZqaW5Hvz8Zfan9nUw1",
     "UpquaL69waMg7bD2s5PuThpUvSazsJvXepBtYzFJYTYf6asYrMXE",
     "UpRBUQtkA5WqFnSztd7sCYyyhtd4aq6AggQ9sXFh2fXeSnLHtd3Z"},
    {2, "1PMycacnJaSqwwJqjawXBErnLsZ7RkXUAs", "Kx45GeUBSMPReYQwgXiKhG9FzNXrnCeutJp4yjTd5kKxCitadm3C", ""},
    {3, "LhavsnvcPEguCjzzuivpTFvYZ5vPWWHpbx", "T3tLiPmMqjN2RP3pEAfBucgdwEBArHfohWiKqY6AeiW7icU4GU9o", ""},
};

} // namespace qn::test
