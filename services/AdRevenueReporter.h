#pragma once
#include <string>

namespace eng {
class World;
struct ImpressionData;
}  // namespace eng

// Passes the revenue of each paid impression on to the attribution service
// (an ad-revenue record) and to analytics ("ad_impression"), in that order.
// Nothing is kept.
class AdRevenueReporter {
public:
    // False, and nothing sent, when the impression carries no revenue.
    static bool ReportImpression(eng::World& w, const std::string& mediationName, const eng::ImpressionData& d);
    static void sendRevenueToAttribution(eng::World& w, const eng::ImpressionData& d);
    static void sendRevenueToAnalytics(eng::World& w, const std::string& mediationName, const eng::ImpressionData& d);
};
