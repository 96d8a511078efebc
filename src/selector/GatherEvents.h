#pragma once

namespace tm2 {

// What a recursive gather needs from the window while it walks.
class GatherEvents {
public:
    virtual ~GatherEvents() = default;
    // Lets pending window events run. False ends the gather early.
    virtual bool letEventsRun() = 0;
};

} // namespace tm2
