/*
 * Turns template JSON into trees of TemplateNode and keeps the parsed trees by name. Load checks
 * the name, reads the file and calls Parse; ParseTree walks the nodes with a work list, hands
 * components and overrides to TemplateFields::Parse, and leaves repeated nodes to MakeRepeats,
 * which copies them once the whole tree is read. An error in a parse step travels up as text and
 * the half-built tree is dropped. Load's outcomes land in two maps under one mutex: loaded_ owns
 * the trees behind the pointers it gives out, and failed_ holds the reason a name did not load.
 */
#include "engine/core/Template.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unordered_set>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/FileRead.h"

namespace dl {
namespace {
using nlohmann::json;

bool ReadVec3(const json& j, Vec3& out, std::string& err) { return field_detail::ReadFloats(j, &out.x, 3, err); }

// A node's "repeat": it stands for `count` copies of itself, one after the other
// where it is, the first at its position and each next one a `step` further.
struct TemplateRepeat {
    static constexpr int kMaxCount = 10000;
    // The most objects one template's repeats may make, far above a level's thousands.
    static constexpr size_t kMaxObjects = 200000;
    int count = 1;
    double start[3] = {0, 0, 0};  // the position as written, before it is read as floats
    double step[3] = {0, 0, 0};
};

// Keeps the numbers in double for the sums of a repeat. On false, `out` may already hold the first
// one or two numbers, so callers give up on it.
bool ReadDoubles3(const json& j, double out[3]) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<double>();
    }
    return true;
}

// "repeat": {"count": N, "step": [dx, dy, dz]} on a node with a "position".
bool ParseRepeat(const json& value, const json& node, TemplateRepeat& out, const std::string& at, std::string& error) {
    if (!value.is_object()) {
        error = at + ": expected an object with \"count\" and \"step\"";
        return false;
    }
    // Flags, not values, tell a missing member from one written with its default, such as a count
    // of 1.
    bool counted = false, stepped = false;
    for (const auto& [key, v] : value.items()) {
        if (key == "count") {
            // A count written as 5.0 is a float in the JSON and is refused. An unsigned number too
            // large for long long turns negative in the conversion and fails the lower bound.
            if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > TemplateRepeat::kMaxCount) {
                error = at + ".count: expected an integer from 1 to " + std::to_string(TemplateRepeat::kMaxCount);
                return false;
            }
            out.count = static_cast<int>(v.get<long long>());
            counted = true;
        } else if (key == "step") {
            if (!ReadDoubles3(v, out.step)) {
                error = at + ".step: expected an array of 3 numbers";
                return false;
            }
            stepped = true;
        } else {
            error = at + ": unknown member \"" + key + "\"";
            return false;
        }
    }
    if (!counted || !stepped) {
        error = at + ": expected an object with \"count\" and \"step\"";
        return false;
    }
    const auto position = node.find("position");
    // The position is read a second time here, as doubles, because the node itself keeps only
    // floats. It is required even for a count of 1.
    if (position == node.end() || !ReadDoubles3(*position, out.start)) {
        error = at + ": a repeated node needs a \"position\"";
        return false;
    }
    return true;
}

// Appends to node.components in file order. The list is not const because the "fields" objects are
// moved out of it, so the JSON cannot be parsed a second time afterwards.
bool ParseComponents(json& list, TemplateNode& node, const std::string& where, std::string& error) {
    if (!list.is_array()) {
        error = where + ".components: expected an array";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        json& c = list[i];
        std::string at = where + ".components[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            error = at + ": expected an object with a \"type\"";
            return false;
        }
        TemplateComponent tc;
        // A component without "fields" goes through the same parse with an empty object and ends
        // up with no values set.
        json fieldsJson = json::object();
        std::string type = c["type"].get<std::string>();
        // The type is looked up before the other members are read, since TemplateFields::Parse
        // needs it to know the fields.
        tc.type = ComponentRegistry::Find(type);
        if (!tc.type) {
            error = at + ": unknown component type \"" + type + "\"";
            return false;
        }
        for (auto& [key, value] : c.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (!value.is_boolean()) {
                    error = at + ".enabled: expected true or false";
                    return false;
                }
                tc.enabled = value.get<bool>();
            } else if (key == "fields") {
                if (!value.is_object()) {
                    error = at + ".fields: expected an object";
                    return false;
                }
                fieldsJson = std::move(value);
            } else {
                error = at + ": unknown member \"" + key + "\"";
                return false;
            }
        }
        if (!tc.fields.Parse(*tc.type, fieldsJson, at, error)) return false;
        node.components.push_back(std::move(tc));
    }
    return true;
}

// "overrides": {"[path/]Type": {field: value, ...}, ...} on a node placing a template.
bool ParseOverrides(const json& list, TemplateNode& node, const std::string& where, std::string& error) {
    if (!list.is_object()) {
        error = where + ".overrides: expected an object";
        return false;
    }
    for (const auto& [key, value] : list.items()) {
        std::string at = where + ".overrides[\"" + key + "\"]";
        TemplateOverride o;
        // The last slash splits path from type: "Body/Head/MeshRenderer" gives the path
        // "Body/Head" and the type "MeshRenderer", while a bare "MeshRenderer" gives an empty
        // path, the placed root. The path is only stored: whether the placed template has such an
        // object is not checked here.
        const size_t slash = key.rfind('/');
        const std::string type = slash == std::string::npos ? key : key.substr(slash + 1);
        o.path = slash == std::string::npos ? std::string() : key.substr(0, slash);
        o.type = ComponentRegistry::Find(type);
        if (!o.type) {
            error = at + ": unknown component type \"" + type + "\"";
            return false;
        }
        if (!value.is_object()) {
            error = at + ": expected an object of fields";
            return false;
        }
        if (!o.fields.Parse(*o.type, value, at, error)) return false;
        node.overrides.push_back(std::move(o));
    }
    return true;
}

// One node as the parse met it: the nodes come in an order where every node is
// before its descendants, so the reverse order meets the children first.
struct Parsed {
    // Points into the parent's children vector (or at the root). It holds because that vector gets
    // its full size before its nodes are queued, and until MakeRepeats replaces it.
    TemplateNode* node;
    // An index and not a pointer, since `order` grows during the parse and may move its entries.
    size_t parent;  // index in the order; the root's is its own
    size_t index;   // in the parent's children
    size_t objects = 1;  // objects of the node's subtree once its repeats are made
    int count = 1;       // copies of the node
};

// A node that repeats, with the index of its parent in the order.
struct Repeated {
    size_t parent;
    size_t index;  // in the parent's children
    TemplateRepeat repeat;
};

// The node's place for messages ("root/Stage/3"), from the names up the order.
std::string Where(const std::vector<Parsed>& order, size_t i) {
    std::vector<std::string> parts;
    // Climbs from the node to the root at index 0, so the parts come out leaf first and are joined
    // backwards below. Unnamed nodes show their index among the written children.
    for (; i != 0; i = order[i].parent)
        parts.push_back(order[i].node->name.empty() ? std::to_string(order[i].index) : order[i].node->name);
    std::string where = "root";
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) where += "/" + *it;
    return where;
}

// Makes the copies of every repeated node, children before parents so that a copy
// takes its subtree's copies along; refuses a file whose copies would make more
// objects than a template may hold (a few bytes of nested repeats could ask for
// millions) before any copy is made.
bool MakeRepeats(std::vector<Parsed>& order, std::vector<Repeated>& repeats, std::string& error) {
    // Walking backwards, a node's own total is complete before it is added to its parent; index 0,
    // the root, has no parent and is left out. For example, a node repeated 50 times inside one
    // repeated 100 times gives the outer node 1 + 50 = 51 objects and the root 1 + 51 * 100 =
    // 5101.
    for (size_t i = order.size(); i-- > 1;) {
        Parsed& p = order[i];
        Parsed& parent = order[p.parent];
        // Cannot overflow even a 32-bit size_t: totals are checked against kMaxObjects at each
        // step and counts are at most kMaxCount, so the product is at most 200000 * 10000 =
        // 2000000000. A node that places another template counts as one object, whatever that
        // template holds.
        parent.objects += p.objects * static_cast<size_t>(p.count);
        if (parent.objects > TemplateRepeat::kMaxObjects) {
            // Blames the repeat when this node has one; otherwise the total came from adding up
            // siblings, so the parent is named.
            error = (p.count > 1 ? Where(order, i) + ".repeat" : Where(order, p.parent)) +
                    ": the template would hold more than " + std::to_string(TemplateRepeat::kMaxObjects) + " objects";
            return false;
        }
    }
    // Deeper parents first (a later parent in the order is never an ancestor of an
    // earlier one), each parent's repeated children in their order.
    std::sort(repeats.begin(), repeats.end(), [](const Repeated& a, const Repeated& b) {
        // Rebuilding a parent's children moves the nodes below it, which would leave the `node`
        // pointers of deeper parents dangling. Those parents must therefore be finished first.
        // Ordering by index lets the loop below walk children and repeats side by side.
        return a.parent != b.parent ? a.parent > b.parent : a.index < b.index;
    });
    for (size_t first = 0; first < repeats.size();) {
        const size_t parentAt = repeats[first].parent;
        size_t last = first;
        size_t made = 0;
        while (last < repeats.size() && repeats[last].parent == parentAt) made += repeats[last++].repeat.count - 1;
        std::vector<TemplateNode>& children = order[parentAt].node->children;
        std::vector<TemplateNode> kids;
        // Each repeat adds count - 1 nodes to the one already there: 3 children, one of them
        // repeated 5 times, need 3 + 4 = 7 places.
        kids.reserve(children.size() + made);
        size_t next = first;
        for (size_t k = 0; k < children.size(); ++k) {
            TemplateNode& child = children[k];
            // `next == last` has to be tested first: once this parent's repeats are used up,
            // `next` belongs to another parent or lies past the end.
            if (next == last || repeats[next].index != k) {
                kids.push_back(std::move(child));
                continue;
            }
            const TemplateRepeat& r = repeats[next++].repeat;
            // Each copy's position is the last one's plus the step, added up in
            // double and then read as the float a written position would be.
            double at[3] = {r.start[0], r.start[1], r.start[2]};
            for (int c = 0; c < r.count; ++c) {
                // The last copy takes the original by move and the earlier ones duplicate it, with
                // the subtree already expanded. Parsed field values are held by shared_ptr, so the
                // copies share them.
                kids.push_back(c + 1 == r.count ? std::move(child) : child);
                // Replaces the position the node was parsed with. A start x of 2 with a step of
                // 1.5 and a count of 3 gives 2, 3.5 and 5.
                kids.back().position =
                    Vec3{static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
                for (int a = 0; a < 3; ++a) at[a] += r.step[a];
            }
        }
        // From here on the `order` entries of these children point at nodes that are gone; the
        // sort makes sure none of them is needed again.
        children = std::move(kids);
        first = last;
    }
    return true;
}

// Iterative over the node tree so a deeply nested file cannot exhaust the stack.
bool ParseTree(json& rootJson, TemplateNode& rootNode, std::string& error) {
    struct Work {
        json* j;
        TemplateNode* node;
        std::string where;
        int depth;
        size_t parent;
        size_t index;  // in the parent's children
    };
    // The JSON and the node are paired by address, so both trees have to stay where they are while
    // entries wait in the list.
    std::vector<Work> work{{&rootJson, &rootNode, "root", 0, 0, 0}};
    std::vector<Parsed> order;
    std::vector<Repeated> repeats;
    while (!work.empty()) {
        // Taken out by value: queueing the children below can reallocate `work`, and `where`
        // refers to the string inside `w`.
        const Work w = std::move(work.back());
        work.pop_back();
        json& j = *w.j;
        TemplateNode& node = *w.node;
        // The children queued below record this index as their parent, which puts every node after
        // its ancestors in `order`, as MakeRepeats relies on.
        const size_t self = order.size();
        order.push_back({&node, w.parent, w.index});
        const std::string& where = w.where;
        // The root has depth 0, so depth 64 still passes and 65 is refused. The limit also bounds
        // the recursion when a TemplateNode is copied or destroyed, as both go down through
        // `children`.
        if (w.depth > 64) {
            error = where + ": nested more than 64 deep";
            return false;
        }
        if (!j.is_object()) {
            error = where + ": expected an object";
            return false;
        }
        for (auto& [key, value] : j.items()) {
            std::string at = where + "." + key;
            std::string err;
            if (key == "name") {
                if (!value.is_string()) { error = at + ": expected a string"; return false; }
                node.name = value.get<std::string>();
            } else if (key == "tag") {
                if (!value.is_string()) { error = at + ": expected a string"; return false; }
                node.tag = value.get<std::string>();
            } else if (key == "active") {
                if (!value.is_boolean()) { error = at + ": expected true or false"; return false; }
                node.active = value.get<bool>();
            } else if (key == "position" || key == "rotation" || key == "scale") {
                // Read into a local first, so that the optional is set only when the value was
                // good; an unset one means the file did not give it.
                Vec3 v = key == "scale" ? Vec3::One() : Vec3{};
                if (!ReadVec3(value, v, err)) { error = at + ": " + err; return false; }
                (key == "position" ? node.position : key == "rotation" ? node.rotation : node.scale) = v;
            } else if (key == "template") {
                // An empty name is refused because an empty `includes` stands for a node that
                // places nothing.
                if (!value.is_string() || value.get<std::string>().empty()) {
                    error = at + ": expected a template name";
                    return false;
                }
                node.includes = value.get<std::string>();
            } else if (key == "overrides") {
                if (!ParseOverrides(value, node, where, error)) return false;
            } else if (key == "components") {
                if (!ParseComponents(value, node, where, error)) return false;
            } else if (key == "children") {
                if (!value.is_array()) { error = at + ": expected an array"; return false; }
                // Sized in one go before any address is taken; growing the vector child by child
                // would invalidate the pointers already queued.
                node.children.resize(value.size());
                for (size_t i = 0; i < value.size(); ++i) {
                    // The child has not been parsed yet, so its name for messages is looked up
                    // ahead in its JSON, with the index as fallback.
                    std::string childName = value[i].is_object() && value[i].contains("name") && value[i]["name"].is_string()
                                                ? value[i]["name"].get<std::string>()
                                                : std::to_string(i);
                    // Entries come off the back, so the last child is parsed first. The result is
                    // the same, since each child writes to its own slot.
                    work.push_back({&value[i], &node.children[i], where + "/" + childName, w.depth + 1, self, i});
                }
            } else if (key == "repeat") {
                // Copies are placed in the parent's children, and the root has no parent to hold
                // them.
                if (w.depth == 0) {
                    error = at + ": the root of a template is one object and does not repeat";
                    return false;
                }
                TemplateRepeat r;
                if (!ParseRepeat(value, j, r, at, error)) return false;
                order[self].count = r.count;
                // A count of 1 needs no copying: the position read as an ordinary member is
                // already right. Larger counts wait until the tree is complete, because a copy
                // must include the whole subtree.
                if (r.count != 1) repeats.push_back({w.parent, w.index, r});
            } else {
                error = at + ": unknown member";
                return false;
            }
        }
        // Checked after the loop because "components" and "overrides" can be met before "template"
        // is.
        if (!node.includes.empty() && !node.components.empty()) {
            error = where + ": a placed template takes no components of its own (set its fields in \"overrides\")";
            return false;
        }
        if (node.includes.empty() && !node.overrides.empty()) {
            error = where + ".overrides: only a node that places a template takes overrides";
            return false;
        }
    }
    // Without repeats the object limit is not checked, so it applies only to files that use them.
    return repeats.empty() || MakeRepeats(order, repeats, error);
}

// A name becomes part of a file path, so a leading '/', any ".." (even inside "a..b") and
// characters outside the short list are refused. An inner slash is allowed: "cars/Taxi" is a file
// in a subfolder.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == ' ' || c == '.'))
            return false;
    return true;
}
}  // namespace

TemplateLibrary::TemplateLibrary(std::string folder) : folder_(std::move(folder)) {}

std::unique_ptr<Template> TemplateLibrary::Parse(std::string_view name, const std::string& text,
                                                 const std::string& file, std::string& error) {
    // No callback and no exceptions: malformed text gives a discarded value, which is tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return nullptr;
    }
    auto t = std::make_unique<Template>();
    t->name = std::string(name);
    t->file = file;
    if (!ParseTree(j, t->root, error)) return nullptr;
    // An unnamed root takes the last part of the template name: "cars/Taxi" gives "Taxi". Without
    // a slash rfind returns npos, and npos + 1 wraps to 0, so the whole name is used.
    if (t->root.name.empty()) t->root.name = t->name.substr(t->name.rfind('/') + 1);
    return t;
}

const Template* TemplateLibrary::Load(std::string_view name) {
    // Held through reading and parsing, so threads asking for the same template parse it once and
    // the others wait. The mutex is not recursive: code run by the parse, such as a component's
    // creation or field read, must not call back into this library.
    std::lock_guard lock(mutex_);
    std::string key(name);
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second.tmpl.get();
    // A failure is final until Add registers the name: later calls return null without reading the
    // file or logging again.
    if (failed_.count(key)) return nullptr;
    std::string file = folder_ + "/" + key + ".json";
    auto fail = [&](const std::string& why) -> const Template* {
        failed_[key] = "template \"" + key + "\" (" + file + "): " + why;
        Log::Error(failed_[key]);
        return nullptr;
    };
    if (!SafeName(name)) return fail("not a valid template name");
    std::string text, why;
    if (!ReadRegularFile(file, kMaxFileBytes, text, why)) {
        // Returns without calling `fail`, because an entry in failed_ would keep the template from
        // loading once its file is here.
        if (ContentArrival::Current().Status(file).coming) return nullptr;
        return fail("cannot be read: " + why);
    }
    std::string error;
    auto t = Parse(name, text, file, error);
    if (!t) return fail(error);
    // Moving the unique_ptr into the map leaves the Template at the same address, and so does a
    // rehash. The pointer stays good until Release drops the name or Add replaces it.
    const Template* raw = t.get();
    loaded_[key] = {std::move(t), true};
    return raw;
}

ContentStatus TemplateLibrary::Arrival(std::string_view name) const {
    {
        // The lock covers only the lookup in loaded_; the download status is asked for after it is
        // let go.
        std::lock_guard lock(mutex_);
        if (loaded_.count(std::string(name)) || !SafeName(name)) return {};
    }
    return ContentArrival::Current().Status(folder_ + "/" + std::string(name) + ".json");
}

void TemplateLibrary::Hurry(std::string_view name) const {
    // Needs no lock, as folder_ is set in the constructor and only read afterwards.
    if (SafeName(name)) ContentArrival::Current().Hurry(folder_ + "/" + std::string(name) + ".json");
}

std::string TemplateLibrary::Problem(std::string_view name) const {
    // The text is copied out under the lock, so the caller's string is unaffected when Add later
    // erases the entry.
    std::lock_guard lock(mutex_);
    auto it = failed_.find(std::string(name));
    return it == failed_.end() ? std::string() : it->second;
}

bool TemplateLibrary::Exists(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::string key(name);
    if (loaded_.count(key)) return true;
    // A name that failed to load counts as absent even when its file is on disk.
    if (failed_.count(key) || !SafeName(name)) return false;
    // Looked up, not opened: opening a FIFO would wait for a writer.
    std::error_code ec;
    // The overload with an error code returns false on a file system error instead of throwing.
    return std::filesystem::is_regular_file(folder_ + "/" + key + ".json", ec);
}

// Needs a non-null template. One already kept under the name is destroyed, so pointers Load gave
// for it stop being valid. Clearing the old failure lets Problem come back empty.
void TemplateLibrary::Add(std::unique_ptr<Template> tmpl) {
    std::lock_guard lock(mutex_);
    failed_.erase(tmpl->name);
    // Copied before the move below, which leaves `tmpl` null and its name out of reach.
    std::string key = tmpl->name;
    loaded_[key] = {std::move(tmpl), false};
}

bool TemplateLibrary::Release(std::string_view name) {
    std::lock_guard lock(mutex_);
    auto it = loaded_.find(std::string(name));
    if (it == loaded_.end() || !it->second.fromFile) return false;
    loaded_.erase(it);
    return true;
}

bool TemplateLibrary::Holds(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return loaded_.count(std::string(name)) > 0;
}

void TemplateLibrary::CollectIncludes(const TemplateNode& node, std::vector<std::string>& out) {
    std::vector<const TemplateNode*> stack{&node};
    // Starting from what `out` already holds lets a caller gather names over several templates
    // without duplicates. Only names written in this tree are found; the templates behind them are
    // not opened.
    std::unordered_set<std::string> seen(out.begin(), out.end());
    while (!stack.empty()) {
        const TemplateNode* n = stack.back();
        stack.pop_back();
        if (!n->includes.empty() && seen.insert(n->includes).second) out.push_back(n->includes);
        for (const auto& c : n->children) stack.push_back(&c);
    }
}

bool TemplateFields::Parse(const ComponentTypeInfo& type, const nlohmann::json& fields, const std::string& at,
                           std::string& error) {
    // Read into a scratch component of the type: a broken value is reported when the
    // template loads, and each value is kept as read, so placements need no JSON.
    std::unique_ptr<Component> scratch = type.create();
    ReadContext scratchCtx;
    // On failure the set keeps the fields read before the bad one, so a caller must drop it when
    // this returns false.
    set.clear();
    for (const auto& [key, value] : fields.items()) {
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            error = at + " (" + type.name + "): no field \"" + key + "\"";
            return false;
        }
        const size_t fixupsBefore = scratchCtx.fixups.size();
        std::string err;
        if (!f->read(*scratch, value, scratchCtx, err)) {
            error = at + " (" + type.name + ")." + key + ": " + err;
            return false;
        }
        Set s;
        s.field = f;
        // A read that added a fixup refers to another object, which exists only in a placed tree,
        // so its JSON is kept. If the list still has its earlier size, the value is complete and
        // is taken from the scratch component.
        if (scratchCtx.fixups.size() != fixupsBefore)
            s.perPlacement = value;  // it names objects of the placed tree
        else
            s.value = f->take(*scratch);
        set.push_back(std::move(s));
    }
    return true;  // the scratch fixups point into the scratch component and are dropped unrun
}

void TemplateFields::Apply(Component& target, ReadContext& ctx, const std::string& objectName,
                           const std::string& typeName) const {
    for (const Set& s : set) {
        // A null value marks a field kept as JSON. It is read here with the placement's own
        // context, so that its fixups are collected for that tree; a failed read is logged and the
        // remaining fields are still applied.
        if (s.value) {
            s.field->put(target, s.value.get());
            continue;
        }
        std::string err;
        if (!s.field->read(target, s.perPlacement, ctx, err))
            Log::Error("template " + ctx.file + ": object \"" + objectName + "\", " + typeName + "." + s.field->name +
                       ": " + err);
    }
}

const Template* TemplateRef::Get() const {
    if (name.empty()) return nullptr;
    // Without a current World there is no library to ask, so the result is null, as for an empty
    // name.
    World* w = World::CurrentOrNull();
    return w ? w->Templates().Load(name) : nullptr;
}

}  // namespace dl
