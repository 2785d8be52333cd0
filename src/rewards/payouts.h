#pragma once
// The coin ledger of a run: every payout that reaches the coin balance (a level's earnings through
// its multiplier, a chest, a gift, a coin on the track) and everything bought with coins goes
// through here, so the balance after each one can be told. It lives with the current world, kept
// across scene loads, and starts empty with each run of the game.

#include <string>
#include <vector>

namespace game {

struct PayoutEntry {
  double time = 0;      // game time
  std::string source;   // who paid: "MultiReward", "KeyChest", "CashPick", ...
  long long amount = 0;  // the basis before the multiplier; negative for a tax
  int multiplier = 1;
  int coins = 0;        // the coin balance right after
};

struct SpendingEntry {
  double time = 0;
  std::string source;  // what was bought: "Upgrade" followed by its name
  int price = 0;
  int coins = 0;       // the coin balance right after
};

class Payouts {
 public:
  // Adds amount x multiplier to the coin balance (which never goes below 0) and notes it.
  static void Pay(const std::string& source, long long amount, int multiplier = 1);
  // Takes the price from the coin balance and notes it.
  static void Spend(const std::string& source, int price);

  static const std::vector<PayoutEntry>& Entries();
  static const std::vector<SpendingEntry>& Spending();
};

}  // namespace game
