/*
 * Compiles a gettext Plural-Forms line into a tree and evaluates it to pick the form for a count.
 * Parse cuts out the two fields with Field, checks the number of forms, and has Parser build Nodes
 * by recursive descent; FormFor walks that tree with Eval. The form count and the tree are
 * replaced together, and only when both parsed, so a refused rule leaves the previous one in
 * force.
 */
#include "engine/i18n/PluralRule.h"

#include <cctype>
#include <vector>

namespace dl::i18n {

// One operator or operand; `op` is one of: n (the count), k (a constant), ! and the
// binary and conditional operators of C by their spelling.
struct PluralRule::Node {
    std::string op;
    unsigned long value = 0;
    std::unique_ptr<Node> a, b, c;
};

namespace {
using NodePtr = std::unique_ptr<PluralRule::Node>;
constexpr int kMaxDepth = 40;
// Chains such as n+n+n deepen the tree without raising the parser's depth count; the length limit
// is what bounds them, and with them Eval's recursion.
constexpr std::size_t kMaxLength = 400;

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}
    // The whole text must be used up: "n 1" parses n, then fails on the '1' left over.
    NodePtr Expression() {
        NodePtr e = Conditional(0);
        Skip();
        if (e && i_ != s_.size()) return Fail("unexpected '" + std::string(1, s_[i_]) + "'");
        return e;
    }
    const std::string& Error() const { return error_; }

private:
    NodePtr Fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return nullptr;
    }
    void Skip() {
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    // Skips white space even when the token does not match; otherwise the position stays put, so
    // callers can try one token after another.
    bool Eat(std::string_view token) {
        Skip();
        if (s_.substr(i_, token.size()) != token) return false;
        i_ += token.size();
        return true;
    }
    static NodePtr Make(std::string op, NodePtr a = nullptr, NodePtr b = nullptr, NodePtr c = nullptr) {
        auto n = std::make_unique<PluralRule::Node>();
        n->op = std::move(op);
        n->a = std::move(a);
        n->b = std::move(b);
        n->c = std::move(c);
        return n;
    }
    // Without a '?' this is just the binary expression. Each branch is a full conditional, so
    // "n==1 ? 0 : n==2 ? 1 : 2" nests its second test in the else branch.
    NodePtr Conditional(int depth) {
        if (depth > kMaxDepth) return Fail("nested too deeply");
        NodePtr test = Binary(0, depth);
        if (!test || !Eat("?")) return test;
        NodePtr yes = Conditional(depth + 1);
        if (!yes) return nullptr;
        if (!Eat(":")) return Fail("a '?' without its ':'");
        NodePtr no = Conditional(depth + 1);
        if (!no) return nullptr;
        return Make("?", std::move(test), std::move(yes), std::move(no));
    }
    // Precedence levels from loosest to tightest; the longer spelling first where
    // one is the start of another.
    NodePtr Binary(int level, int depth) {
        static const std::vector<std::vector<std::string_view>> levels = {
            {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
        if (level == static_cast<int>(levels.size())) return Unary(depth);
        // Operands come from the next tighter level, and the loop folds them to the left: "n-1-1"
        // becomes (n-1)-1. In "n%10==1" the % is therefore grouped before the ==.
        NodePtr left = Binary(level + 1, depth);
        while (left) {
            std::string_view found;
            for (std::string_view op : levels[level]) {
                Skip();
                // "<" must not take the first half of "<=", nor "&" of anything.
                if (s_.substr(i_, op.size()) == op && !(op.size() == 1 && s_.substr(i_, 2) == std::string(op) + "=")) {
                    found = op;
                    break;
                }
            }
            if (found.empty()) break;
            i_ += found.size();
            NodePtr right = Binary(level + 1, depth);
            if (!right) return nullptr;
            left = Make(std::string(found), std::move(left), std::move(right));
        }
        return left;
    }
    // "!" takes only the operand next to it, so "!n%10" means (!n)%10. Parentheses start again
    // from the loosest level.
    NodePtr Unary(int depth) {
        if (depth > kMaxDepth) return Fail("nested too deeply");
        Skip();
        if (Eat("!")) {
            NodePtr inner = Unary(depth + 1);
            return inner ? Make("!", std::move(inner)) : nullptr;
        }
        if (Eat("(")) {
            NodePtr inner = Conditional(depth + 1);
            if (!inner) return nullptr;
            if (!Eat(")")) return Fail("a '(' without its ')'");
            return inner;
        }
        if (Eat("n")) return Make("n");
        if (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
            unsigned long v = 0;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) {
                // Tested before the multiplication: the largest value that gets through is
                // 1000000009, which fits even a 32-bit unsigned long.
                if (v > 100000000) return Fail("a number too large");
                v = v * 10 + static_cast<unsigned long>(s_[i_++] - '0');
            }
            NodePtr k = Make("k");
            k->value = v;
            return k;
        }
        return Fail(i_ < s_.size() ? "unexpected '" + std::string(1, s_[i_]) + "'" : "the expression ends early");
    }

    std::string_view s_;
    std::size_t i_ = 0;
    std::string error_;
};

// Arithmetic is unsigned, as in C: n-1 with n = 0 is the largest value, not -1. Tests give 0 or 1.
// For "n%10==1 && n%100!=11 ? 0 : 1", 21 gives form 0, while 11 fails the second test and gives 1.
unsigned long Eval(const PluralRule::Node& e, unsigned long n) {
    const std::string& op = e.op;
    if (op == "n") return n;
    if (op == "k") return e.value;
    if (op == "!") return !Eval(*e.a, n);
    if (op == "?") return Eval(*e.a, n) ? Eval(*e.b, n) : Eval(*e.c, n);
    if (op == "||") return Eval(*e.a, n) || Eval(*e.b, n);
    if (op == "&&") return Eval(*e.a, n) && Eval(*e.b, n);
    // The operators above return early so that they evaluate only the operands they need; those
    // below use both.
    const unsigned long a = Eval(*e.a, n), b = Eval(*e.b, n);
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    if (op == ">=") return a >= b;
    if (op == "+") return a + b;
    if (op == "-") return a - b;
    if (op == "*") return a * b;
    if (op == "/") return b ? a / b : 0;  // a rule that divides by zero picks form 0, not a crash
    if (op == "%") return b ? a % b : 0;
    return 0;
}

// The value after "key=" up to the next ';' (trimmed), or empty.
std::string_view Field(std::string_view text, std::string_view key) {
    // The search goes on past matches with no '=' after them: in "nplurals=2; plural=n != 1;" the
    // key "plural" first turns up inside "nplurals", where an 's' follows, and then at the real
    // field, giving "n != 1".
    for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
        std::size_t i = at + key.size();
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size() || text[i] != '=') continue;
        const std::size_t end = text.find(';', i + 1);
        std::string_view v = text.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
        while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
        return v;
    }
    return {};
}
}  // namespace

// Starts with the English rule, one form for 1 and another for everything else, so a catalogue
// that names no rule still has one.
PluralRule::PluralRule() {
    std::string unused;
    Parse("nplurals=2; plural=n != 1;", unused);
}
// Defaulted here, after Node is defined, because deleting the tree needs the complete type.
PluralRule::~PluralRule() = default;
PluralRule::PluralRule(PluralRule&&) noexcept = default;
PluralRule& PluralRule::operator=(PluralRule&&) noexcept = default;

bool PluralRule::Parse(std::string_view forms, std::string& error) {
    if (forms.size() > kMaxLength) {
        error = "the plural rule is longer than " + std::to_string(kMaxLength) + " characters";
        return false;
    }
    const std::string_view count = Field(forms, "nplurals");
    int c = 0;
    for (char ch : count) {
        // The test on `c` stops long digit strings before they can overflow: "123" is given up at
        // its third digit, with c at 12.
        if (ch < '0' || ch > '9' || c > 10) {
            c = -1;
            break;
        }
        c = c * 10 + (ch - '0');
    }
    if (count.empty() || c < 1 || c > 6) {
        error = "nplurals must be a whole number from 1 to 6";
        return false;
    }
    Parser parser(Field(forms, "plural"));
    NodePtr root = parser.Expression();
    if (!root) {
        error = "plural rule: " + parser.Error();
        return false;
    }
    count_ = c;
    root_ = std::move(root);
    return true;
}

// The result is within 0 to count_ - 1: a rule that yields 3 with two forms declared falls back to
// form 0. With no tree, as after a move, the English test is used.
int PluralRule::FormFor(unsigned long n) const {
    const unsigned long form = root_ ? Eval(*root_, n) : (n != 1);
    return form < static_cast<unsigned long>(count_) ? static_cast<int>(form) : 0;
}

}  // namespace dl::i18n
