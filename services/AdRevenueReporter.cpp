/*
 * Copies one impression's revenue data into a record for attribution and hands the same impression
 * to analytics, keeping no state between calls.
 */
#include "services/AdRevenueReporter.h"

#include "platform/ads/AdMediation.h"
#include "platform/attribution/Attribution.h"
#include "services/TallyEvents.h"

bool AdRevenueReporter::ReportImpression(eng::World& w, const std::string& mediationName,
                                         const eng::ImpressionData& d) {
    // Tests whether a value is present, not its size: a revenue of 0 is still reported.
    if (!d.revenue) return false;
    sendRevenueToAttribution(w, d);
    sendRevenueToAnalytics(w, mediationName, d);
    return true;
}

void AdRevenueReporter::sendRevenueToAttribution(eng::World& w, const eng::ImpressionData& d) {
    eng::AdRevenueRecord r;
    r.source = eng::Attribution::kSourceMediation;
    // The fallback matters only for direct callers, as ReportImpression has already turned away an
    // empty revenue.
    r.revenue = d.revenue.value_or(0);
    // No conversion happens here, so the amount must already be in dollars.
    r.currency = "USD";
    r.adRevenueNetwork = d.adNetwork;
    r.adRevenueUnit = d.adUnit;
    r.adRevenuePlacement = d.placement;
    eng::Attribution::of(w).trackAdRevenue(r);
}

void AdRevenueReporter::sendRevenueToAnalytics(eng::World& w, const std::string& mediationName,
                                               const eng::ImpressionData& d) {
    TallyEvents::LogAdImpression(w, mediationName, d);
}
