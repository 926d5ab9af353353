// A long text that fails to read is taken back one character per failed reading;
// the repairs must run in a bounded stack, not one nested call per character. A
// paste stops at the field's limit, but a text the program writes is never cut,
// so the long texts are written here. Run on a thread with a small stack, where
// per-character nesting would overflow it.
#include <pthread.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "calc/Calculator.h"
#include "calc/HeadlessView.h"

namespace {

using Calc::ControlId;

// Each failed reading raises and catches a fault, which user-mode emulation of
// another processor makes a thousand times slower; CALC_REPAIR_TEXT_LENGTH
// shortens the texts there, while native runs keep the full length.
std::size_t TextLength() {
    const char* length = std::getenv("CALC_REPAIR_TEXT_LENGTH");
    return length != nullptr ? std::strtoul(length, nullptr, 10) : 20000;
}

struct Outcome {
    std::string text;
    std::size_t messages = 0;
    bool allTooLarge = true;
};

template <class Body>
void RunWithSmallStack(Body& body) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    auto entry = [](void* p) -> void* {
        (*static_cast<Body*>(p))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, entry, &body), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

Outcome WriteInto(ControlId field, const std::string& text) {
    Outcome outcome;
    auto body = [&] {
        Calc::THeadlessView view;
        Calc::TCalculator calculator(view);
        view.Attach(calculator);
        calculator.Form1.SetFieldText(field, text);
        outcome.text = calculator.Form1.Text(field);
        outcome.messages = view.messages.size();
        for (const auto& m : view.messages)
            outcome.allTooLarge = outcome.allTooLarge && m.text == "Слишком большой результат";
    };
    RunWithSmallStack(body);
    return outcome;
}

TEST(RepairChains, LongFailingTextsAreTakenBackInABoundedStack) {
    const std::string tail(TextLength(), 'x');
    for (ControlId field : {ControlId::Edit1, ControlId::Edit2, ControlId::Edit3, ControlId::Edit4}) {
        SCOPED_TRACE(static_cast<int>(field));
        const Outcome outcome = WriteInto(field, "7" + tail);
        EXPECT_EQ(outcome.text, "7");
        // One message for each failed reading: "7x...x" down to "7x".
        EXPECT_EQ(outcome.messages, tail.size());
        EXPECT_TRUE(outcome.allTooLarge);
    }
}

TEST(RepairChains, ManyCommasBehindTheExponentGoSilently) {
    const Outcome outcome = WriteInto(ControlId::Edit2, "2E3" + std::string(TextLength(), ','));
    EXPECT_EQ(outcome.text, "2E3");
    EXPECT_EQ(outcome.messages, 0u);
}

}  // namespace
