#pragma once
// Ad revenue for analytics: one "ad_impression_rocket" event per ad impression.
#include <string>

namespace cr {

struct ImpressionData;  // the ad network's own record (platform/ads)

class AnalyticsRevenueAds {
public:
    /// One ad impression as the revenue event carries it.
    struct ImpressionData {
        std::string CountryCode;
        std::string NetworkName;
        std::string AdUnitIdentifier;
        std::string Placement;
        float Revenue = 0;  // US dollars
        std::string AdFormat;
    };

    /// Identifiers of outside measurement services; the game sends nothing to them.
    static std::string attributionAppId;
    static std::string revenueTrackerId;
    /// The "ad_platform" parameter: the name of the mediation platform the ads come through.
    static std::string adPlatform;

    /// Sends "ad_impression_rocket" at once with ad_platform, ad_source, ad_unit_name, currency,
    /// value, placement, country_code and ad_format, in this order.
    static void SendEvent(const ImpressionData& data);
    /// Takes the ad network's impression record; builds no parameters and sends nothing.
    static void ReportAdRevenue(const cr::ImpressionData& data);
};

}  // namespace cr
