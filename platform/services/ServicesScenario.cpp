// Scenario subjects and commands for the simulated outside services.
//   expect ads count "request interstitial" == 1     what the mediation service did, in order
//   expect ads showing == rewarded                   interstitial, rewarded, app-open or none
//   expect banner == bottom                          where the banner is, or none
//   expect attribution count ad_revenue == 1         revenue records the attribution service got
//   ads fill never | ads fill 2 | ads fill fails     how loads are answered from now on
//   ads reward-after-close on | ads late 3 | ads close
//   remote Time_Show_Ads 30 | remote fail | remote never | remote ok | remote empty
//   appopen fill never | appopen close
// Each command's arguments are checked by the same code that applies them,
// so a bad line is refused before it would run.
#include <cmath>
#include <cstdio>

#include "platform/ads/SimulatedAdMediation.h"
#include "platform/ads/SimulatedAppOpenAds.h"
#include "platform/analytics/SimulatedRemoteConfig.h"
#include "platform/attribution/SimulatedAttribution.h"
#include "platform/scenario/ScenarioRunner.h"

namespace eng {
namespace {

bool number(const std::string& s, double& out) {
    return scenarioNumber(s, out);
}

// How loads are answered: "never", "fails", or filled after that many
// seconds from 0.
bool fillWord(const std::string& v, SimulatedFill& fill, double& seconds) {
    // Only a number sets seconds: "2.5" gives After with 2.5, while never and fails leave seconds
    // as it was. A refused word changes neither output.
    double d = 0;
    if (v == "never")
        fill = SimulatedFill::Never;
    else if (v == "fails")
        fill = SimulatedFill::Fails;
    else if (number(v, d) && d >= 0) {
        fill = SimulatedFill::After;
        seconds = d;
    } else
        return false;
    return true;
}

// Takes exactly these two words and leaves out untouched on any other, so callers can pass a field
// directly.
bool onOff(const std::string& s, bool& out) {
    if (s == "on")
        out = true;
    else if (s == "off")
        out = false;
    else
        return false;
    return true;
}

// Checks `args`; applies them to `sim` when it is given.
ScenarioStatus adsCommand(const std::vector<std::string>& a, SimulatedAdMediation* sim) {
    const char* usage =
        "ads takes: fill SECONDS|never|fails, show-fails|early-close|reward-after-close|out-of-order|duplicate|"
        "auto-close|banner-fails on|off, late FRAMES, revenue USD|none, close";
    if (a.empty()) return ScenarioStatus::bad(usage);
    const std::string& what = a[0];
    // The only form with a single word. Whether an advertisement is showing is known only during
    // the run, so the check without a service accepts the line, and the run reports it as failed
    // rather than bad.
    if (what == "close" && a.size() == 1) {
        if (sim) {
            if (!sim->showing()) return ScenarioStatus::failed("ads close: no advertisement is showing");
            sim->userClose();
        }
        return ScenarioStatus::ok();
    }
    if (a.size() != 2) return ScenarioStatus::bad(usage);
    const std::string& v = a[1];
    // Edits go to a copy that is stored at the end, so a refused value leaves the service as it
    // was. Starting from the current behaviour keeps what earlier commands set; without a service,
    // the defaults only give the parsing somewhere to write.
    AdSimBehaviour b = sim ? sim->behaviour : AdSimBehaviour{};
    double d = 0;
    bool flag = false;
    if (what == "fill") {
        if (!fillWord(v, b.fill, b.fillSeconds))
            return ScenarioStatus::bad("ads fill wants seconds from 0, never or fails, not \"" + v + "\"");
    } else if (what == "late") {
        // The floor test refuses fractions before the cast: 3 passes, 2.5 does not. The upper
        // bound also keeps the value well within an int.
        if (!number(v, d) || d < 0 || d > 600 || d != std::floor(d))
            return ScenarioStatus::bad("ads late wants a whole number of frames from 0 to 600, not \"" + v + "\"");
        b.lateFrames = static_cast<int>(d);
    } else if (what == "revenue") {
        // Here none clears the revenue altogether, which is a different state from a revenue of 0.
        if (v == "none")
            b.revenue.reset();
        else if (number(v, d) && d >= 0)
            b.revenue = d;
        else
            return ScenarioStatus::bad("ads revenue wants US dollars from 0 or none, not \"" + v + "\"");
    } else {
        // Picks the switch by name as a pointer into the copy b, so one on/off parse serves all
        // seven. A new switch needs a branch here and its name in usage.
        bool* target = what == "show-fails"           ? &b.showFails
                       : what == "early-close"        ? &b.earlyClose
                       : what == "reward-after-close" ? &b.rewardAfterClose
                       : what == "out-of-order"       ? &b.outOfOrder
                       : what == "duplicate"          ? &b.duplicateEvents
                       : what == "auto-close"         ? &b.autoClose
                       : what == "banner-fails"       ? &b.bannerFails
                                                      : nullptr;
        // An unknown word gets the full usage before its value is looked at; a known one with a
        // wrong value gets the narrower message below.
        if (!target) return ScenarioStatus::bad(usage);
        if (!onOff(v, flag)) return ScenarioStatus::bad("ads " + what + " wants on or off, not \"" + v + "\"");
        *target = flag;
    }
    if (sim) sim->behaviour = b;
    return ScenarioStatus::ok();
}

// Sets how the simulated server answers. One word picks a mode; two words set the latency or a
// served value. Served values outlast the mode words, so after remote fail a remote ok brings them
// back; only empty drops them.
ScenarioStatus remoteCommand(const std::vector<std::string>& a, SimulatedRemoteConfig* sim) {
    const char* usage = "remote takes: ok, fail, never, throttled, empty, latency SECONDS, or KEY VALUE";
    if (a.size() == 1 && a[0] == "empty") {
        // The server answers, but holds no values.
        if (sim) {
            // The mode goes back to Ok too, or an earlier fail or never would still be in force
            // and the empty answer would not be given. The latency is kept.
            sim->behaviour.served.clear();
            sim->behaviour.mode = RemoteSimBehaviour::Mode::Ok;
        }
        return ScenarioStatus::ok();
    }
    if (a.size() == 1) {
        // Left unset because each known word assigns it and an unknown one returns before it is
        // used.
        RemoteSimBehaviour::Mode m;
        if (a[0] == "ok")
            m = RemoteSimBehaviour::Mode::Ok;
        else if (a[0] == "fail")
            m = RemoteSimBehaviour::Mode::Fail;
        else if (a[0] == "never")
            m = RemoteSimBehaviour::Mode::Never;
        else if (a[0] == "throttled")
            m = RemoteSimBehaviour::Mode::Throttled;
        else
            return ScenarioStatus::bad(usage);
        if (sim) sim->behaviour.mode = m;
        return ScenarioStatus::ok();
    }
    if (a.size() != 2) return ScenarioStatus::bad(usage);
    // Tested before the key form, so the word latency cannot name a served value. Unlike a key, it
    // leaves the mode alone.
    if (a[0] == "latency") {
        double d = 0;
        if (!number(a[1], d) || d < 0) return ScenarioStatus::bad("remote latency wants seconds from 0");
        if (sim) sim->behaviour.latencySeconds = d;
        return ScenarioStatus::ok();
    }
    // A value the server holds; the fetch that comes next gets it.
    if (sim) {
        // Kept as text without a check, replacing an earlier value of the same key: remote
        // Time_Show_Ads 30 serves "30". Setting the mode also ends an earlier fail, never or
        // throttled.
        sim->behaviour.served[a[0]] = a[1];
        sim->behaviour.mode = RemoteSimBehaviour::Mode::Ok;
    }
    return ScenarioStatus::ok();
}

// Works like adsCommand: a null sim means the words are only checked, and changes are made on a
// copy.
ScenarioStatus appOpenCommand(const std::vector<std::string>& a, SimulatedAppOpenAds* sim) {
    const char* usage = "appopen takes: fill SECONDS|never|fails, present-fails on|off, close";
    if (a.size() == 1 && a[0] == "close") {
        if (sim) {
            if (!sim->showing()) return ScenarioStatus::failed("appopen close: no app-open advertisement is showing");
            sim->userClose();
        }
        return ScenarioStatus::ok();
    }
    if (a.size() != 2) return ScenarioStatus::bad(usage);
    // Starting from the current behaviour keeps the setting this line does not name: after
    // present-fails on, fill 2 changes the fill alone.
    AppOpenSimBehaviour b = sim ? sim->behaviour : AppOpenSimBehaviour{};
    if (a[0] == "fill") {
        if (!fillWord(a[1], b.fill, b.fillSeconds))
            return ScenarioStatus::bad("appopen fill wants seconds from 0, never or fails");
    } else if (a[0] == "present-fails") {
        if (!onOff(a[1], b.presentFails)) return ScenarioStatus::bad("appopen present-fails wants on or off");
    } else {
        return ScenarioStatus::bad(usage);
    }
    // Refused forms have returned by now, so the whole behaviour can be replaced at once.
    if (sim) sim->behaviour = b;
    return ScenarioStatus::ok();
}

// The world's Iface service as its simulated class, or null when it is of another class. The
// address is cast because a pointer cast gives null on a mismatch, where a reference cast would
// throw.
template <class Sim, class Iface>
Sim* simulated(World& w) {
    return dynamic_cast<Sim*>(&Iface::of(w));
}

// Failed rather than bad: the line is well formed, but the world of this run cannot carry it out.
ScenarioStatus noSim(const char* what) {
    return ScenarioStatus::failed(std::string("the ") + what + " service of this run is not the simulated one");
}

std::string money(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Checks the words of the ads subject before the run. The forms must match the branches of the
// subject's reader below, which calls this to word its refusal; a form accepted only here would
// come back ok with no value set.
ScenarioStatus adsSubjectWords(const std::vector<std::string>& a) {
    if (a.empty() || (a.size() == 1 && (a[0] == "showing" || a[0] == "seconds")) ||
        (a.size() == 2 && a[0] == "ready" && (a[1] == "interstitial" || a[1] == "rewarded")))
        return ScenarioStatus::ok();
    return ScenarioStatus::bad("ads takes no argument, showing, seconds, or ready interstitial|rewarded");
}

// A command on a simulated service: checked before the run with no service,
// then checked again and applied to the world's simulated one; refused in a
// world whose service is the real one.
template <class Sim, class Iface>
void addServiceCommand(ScenarioRegistry& reg, const char* name,
                       ScenarioStatus (*command)(const std::vector<std::string>&, Sim*), const char* service) {
    // Two functions are registered: the first runs the command, the second only checks its words.
    // Both hold plain pointers, so the service text must outlive the registry; the callers pass
    // literals.
    reg.addCommand(
        name,
        [command, service](ScenarioRunner& r, const std::vector<std::string>& a) {
            // Words are checked before the service is looked up, so a bad line is reported as bad
            // even when the service is not the simulated one.
            if (ScenarioStatus st = command(a, nullptr); !st) return st;
            auto* sim = simulated<Sim, Iface>(r.world());
            return sim ? command(a, sim) : noSim(service);
        },
        [command](const std::vector<std::string>& a) { return command(a, nullptr); });
}

// The returned check keeps the pointer and not a copy of the text, so subject must stay valid as
// long as the check does; string literals do.
ScenarioCheck noWords(const char* subject) {
    return [subject](const std::vector<std::string>& a) {
        return a.empty() ? ScenarioStatus::ok() : ScenarioStatus::bad(std::string(subject) + " takes no argument");
    };
}

// The initializer of this constant does the registering, so it happens during static
// initialization and needs no call from elsewhere.
const bool registered = [] {
    auto& reg = ScenarioRegistry::instance();
    addServiceCommand<SimulatedAdMediation, AdMediation>(reg, "ads", adsCommand, "advertising");
    addServiceCommand<SimulatedRemoteConfig, RemoteConfig>(reg, "remote", remoteCommand, "remote configuration");
    addServiceCommand<SimulatedAppOpenAds, AppOpenAds>(reg, "appopen", appOpenCommand, "app-open advertisement");

    reg.addSubject(
        "ads",
        [](ScenarioRunner& r, const std::vector<std::string>& a, ScenarioValue& out) {
            AdMediation& m = AdMediation::of(r.world());
            if (a.empty()) {
                // Only the bare form needs the simulated service, for its history. The showing,
                // seconds and ready forms go through the AdMediation interface and work with any
                // service.
                auto* sim = dynamic_cast<SimulatedAdMediation*>(&m);
                if (!sim) return noSim("advertising");
                out = ScenarioValue::list(sim->history());
            } else if (a.size() == 1 && a[0] == "showing") {
                // Mediation is asked first and the app-open service only when it shows nothing, so
                // one subject covers both.
                const AdShowing* s = m.showing();
                if (!s) s = AppOpenAds::of(r.world()).showing();
                out = ScenarioValue::scalar(s ? adShowingKindName(s->kind) : "none");
            } else if (a.size() == 1 && a[0] == "seconds") {
                const AdShowing* s = m.showing();
                // Rounds up to whole seconds, so 4.2 left reads 5. Taking off 1e-9 first keeps a
                // tiny floating-point excess from adding a second: 3.0000000001 reads 3, not 4.
                out =
                    ScenarioValue::scalar(s ? std::to_string(static_cast<int>(std::ceil(s->secondsLeft - 1e-9))) : "0");
            } else if (a.size() == 2 && a[0] == "ready" && (a[1] == "interstitial" || a[1] == "rewarded")) {
                bool ready = a[1] == "interstitial" ? m.isInterstitialReady() : m.isRewardedVideoAvailable();
                out = ScenarioValue::scalar(ready ? "true" : "false");
            } else {
                return adsSubjectWords(a);
            }
            return ScenarioStatus::ok();
        },
        adsSubjectWords);
    reg.addSubject(
        "appopen",
        [](ScenarioRunner& r, const std::vector<std::string>& a, ScenarioValue& out) {
            auto* sim = simulated<SimulatedAppOpenAds, AppOpenAds>(r.world());
            if (!a.empty()) return ScenarioStatus::bad("appopen takes no argument");
            if (!sim) return noSim("app-open advertisement");
            out = ScenarioValue::list(sim->history());
            return ScenarioStatus::ok();
        },
        noWords("appopen"));
    reg.addSubject(
        "banner",
        [](ScenarioRunner& r, const std::vector<std::string>& a, ScenarioValue& out) {
            if (!a.empty()) return ScenarioStatus::bad("banner takes no argument");
            AdMediation& m = AdMediation::of(r.world());
            // The position is asked for only while a banner is shown, and anything but TOP reads
            // as bottom.
            out = ScenarioValue::scalar(!m.bannerShown()                            ? "none"
                                        : m.bannerPosition() == BannerPosition::TOP ? "top"
                                                                                    : "bottom");
            return ScenarioStatus::ok();
        },
        noWords("banner"));
    reg.addSubject(
        "attribution",
        [](ScenarioRunner& r, const std::vector<std::string>& a, ScenarioValue& out) {
            if (!a.empty()) return ScenarioStatus::bad("attribution takes no argument");
            auto* sim = simulated<SimulatedAttribution, Attribution>(r.world());
            if (!sim) return noSim("attribution");
            // One line per record, in the order records() holds them. Scenarios compare this text,
            // so renaming or reordering its fields changes what their lines match.
            std::vector<std::string> lines;
            for (auto& rec : sim->records())
                lines.push_back("ad_revenue source=" + rec.source + " revenue=" + money(rec.revenue) +
                                " currency=" + rec.currency + " network=" + rec.adRevenueNetwork +
                                " unit=" + rec.adRevenueUnit + " placement=" + rec.adRevenuePlacement);
            out = ScenarioValue::list(std::move(lines));
            return ScenarioStatus::ok();
        },
        noWords("attribution"));
    reg.addDumpSection("ads", [](World& w) {
        nlohmann::json j = nlohmann::json::object();
        // Looked up with system() and tested for null, so a world without an advertising service
        // gives an empty object.
        AdMediation* mp = w.system<AdMediation>();
        if (!mp) return j;
        AdMediation& m = *mp;
        const AdShowing* s = m.showing();
        j["showing"] = s ? adShowingKindName(s->kind) : "none";
        j["banner"] = m.bannerShown();
        j["interstitialReady"] = m.isInterstitialReady();
        j["rewardedAvailable"] = m.isRewardedVideoAvailable();
        // Only the simulated service keeps a history; with another one the key is left out of the
        // dump.
        if (auto* sim = dynamic_cast<SimulatedAdMediation*>(&m)) j["history"] = sim->history();
        return j;
    });
    return true;
}();

}  // namespace
}  // namespace eng
