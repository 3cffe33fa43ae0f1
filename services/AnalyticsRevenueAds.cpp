#include "services/AnalyticsRevenueAds.h"

#include <cmath>
#include <cstdio>

#include "platform/ads/AdNetwork.h"
#include "platform/analytics/Analytics.h"

namespace cr {

std::string AnalyticsRevenueAds::attributionAppId;
std::string AnalyticsRevenueAds::revenueTrackerId;
std::string AnalyticsRevenueAds::adPlatform = "CityRushAds";

void AnalyticsRevenueAds::SendEvent(const ImpressionData& d) {
    // A revenue that is not a finite, non-negative amount is reported as 0 rather than poisoning
    // the sums downstream.
    double value = std::isfinite(d.Revenue) && d.Revenue >= 0 ? d.Revenue : 0.0;
    char amount[32];
    std::snprintf(amount, sizeof amount, "%.6f", value);
    Analytics::LogEvent("ad_impression_rocket", {{"ad_platform", adPlatform},
                                                 {"ad_source", d.NetworkName},
                                                 {"ad_unit_name", d.AdUnitIdentifier},
                                                 {"currency", "USD"},
                                                 {"value", amount},
                                                 {"placement", d.Placement},
                                                 {"country_code", d.CountryCode},
                                                 {"ad_format", d.AdFormat}});
}

void AnalyticsRevenueAds::ReportAdRevenue(const cr::ImpressionData&) {
    Analytics::Params params;  // built empty on purpose: nothing is sent for the network's record
    (void)params;
}

}  // namespace cr
