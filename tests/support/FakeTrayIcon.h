#pragma once

#include "player/TrayIcon.h"

#include <QStringList>

namespace tm2::test {

// A tray icon that records what is done to it ("add|tip", "modify|tip",
// "remove") and lets a test click it with mouse messages.
class FakeTrayIcon : public TrayIcon {
public:
    bool available = true;
    QStringList calls;

    bool trayAvailable() const override { return available; }
    void add(const QString& tooltip) override { calls.append(QStringLiteral("add|") + tooltip); }
    void modify(const QString& tooltip) override {
        calls.append(QStringLiteral("modify|") + tooltip);
    }
    void remove() override { calls.append(QStringLiteral("remove")); }
    void setPicture(TrayFrame frame) override {
        calls.append(QStringLiteral("picture|%1").arg(static_cast<int>(frame)));
    }
    void setMessageReceiver(MessageReceiver receiver) override { receiver_ = std::move(receiver); }

    // The user's mouse on the icon; false when nobody receives the message.
    bool send(int message) {
        if (!receiver_)
            return false;
        receiver_(message);
        return true;
    }

private:
    MessageReceiver receiver_;
};

} // namespace tm2::test
