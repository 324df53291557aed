/*
 * Simulates an attribution service in memory: start only stores the config and arms a greeting,
 * the next beginFrame answers once through the config's callbacks, and revenue records are kept in
 * call order for reading back.
 */
#pragma once
#include <vector>

#include "platform/attribution/Attribution.h"

namespace eng {

class Settings;

class SimulatedAttribution : public Attribution {
public:
    explicit SimulatedAttribution(World&) {}
    void start(AttributionConfig config) override;
    bool started() const override { return started_; }
    void trackAdRevenue(const AdRevenueRecord& record) override { records_.push_back(record); }
    void beginFrame(World& world) override;

    const std::vector<AdRevenueRecord>& records() const { return records_; }
    const AttributionConfig& config() const { return config_; }

private:
    AttributionConfig config_;
    bool started_ = false;
    bool greetPending_ = false;
    std::vector<AdRevenueRecord> records_;
};

}  // namespace eng
