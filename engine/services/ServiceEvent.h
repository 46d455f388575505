// A list of handlers that a service raises an event to (the ad network's seven
// rewarded-video events). Subscribers keep the token to unsubscribe. Handlers may
// subscribe or unsubscribe while the event is being raised: a handler removed
// during a raise is not called any more, one added is called from the next raise.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>

namespace dl {

template <class... Args>
class ServiceEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;  // 0 is never handed out

    Token Subscribe(Handler handler) {
        if (!handler) return 0;
        const Token token = nextToken_++;
        entries_.push_back({token, std::move(handler), true});
        return token;
    }

    // False when the token is unknown or was removed already.
    bool Unsubscribe(Token token) {
        for (Entry& e : entries_)
            if (e.live && e.token == token) {
                e.live = false;
                Compact();
                return true;
            }
        return false;
    }

    int SubscriberCount() const {
        int n = 0;
        for (const Entry& e : entries_) n += e.live ? 1 : 0;
        return n;
    }

    void Raise(Args... args) {
        ++raising_;
        // Entries live in a deque so that a subscribe inside a handler never moves the
        // handler that is running; removal only marks until the outermost raise ends.
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i)
            if (entries_[i].live) entries_[i].handler(args...);
        --raising_;
        Compact();
    }

private:
    struct Entry {
        Token token;
        Handler handler;
        bool live;
    };
    void Compact() {
        if (raising_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    }
    std::deque<Entry> entries_;
    Token nextToken_ = 1;
    int raising_ = 0;
};

}  // namespace dl
