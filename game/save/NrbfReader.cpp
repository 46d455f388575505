// The save graph reader: a record loop over an explicit stack of unfinished
// objects, then a pass that checks every link and builds the table. Each read is
// bounds-checked; failures unwind as ReadFailure and never leave this file.
#include "game/save/NrbfReader.h"

#include <cstdint>
#include <limits>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "game/save/NrbfFormat.h"

namespace {

// Thrown inside the reader only; ReadSaveGraph turns it into the result.
struct ReadFailure {
    // Not derived from std::exception, so ReadSaveGraph needs a handler of its own for it.
    std::string message;
};

// Reads forward through the bytes. pos_ moves only after the bytes it passes have been checked, so
// pos_ stays at or below the size and Left() cannot wrap around.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Offset() const { return pos_; }
    std::size_t Left() const { return bytes_.size() - pos_; }

    // The offset is where the cursor stands when the failure is noticed. After a completed read
    // that is just past the offending value: a wrong first byte of the file is reported at byte 1.
    [[noreturn]] void Fail(const std::string& what) const {
        throw ReadFailure{"at byte " + std::to_string(pos_) + ": " + what};
    }

    std::uint8_t Byte(const char* what) {
        Need(1, what);
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }

    std::int32_t Int32(const char* what) {
        Need(4, what);
        std::uint32_t u = 0;
        // Builds the value low byte first, whatever the byte order of the machine: 05 01 00 00
        // gives 5 + 256 = 261. The shifts are done unsigned so that a high top byte does not shift
        // into a sign bit; four FF bytes become -1 in the final cast.
        for (int i = 0; i < 4; ++i) u |= std::uint32_t(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return static_cast<std::int32_t>(u);
    }

    // A count that must be 0 or more.
    std::int32_t Count(const char* what) {
        std::int32_t n = Int32(what);
        if (n < 0) Fail(std::string(what) + " is negative (" + std::to_string(n) + ")");
        return n;
    }

    // Takes a 64-bit count so that a product such as elements times size is compared in full
    // before it is narrowed to size_t.
    void Skip(std::uint64_t n, const char* what) {
        Need(n, what);
        pos_ += static_cast<std::size_t>(n);
    }

    std::string String(const char* what) {
        std::size_t n = StringLength(what);
        std::string s(bytes_.substr(pos_, n));
        pos_ += n;
        return s;
    }

    // The right side runs first and already moves pos_ past the length bytes; the compound
    // assignment then adds the text length to that new position. This rests on the C++17
    // evaluation order, so keep the two steps in that order if the line is split.
    void SkipString(const char* what) { pos_ += StringLength(what); }

private:
    void Need(std::uint64_t n, const char* what) const {
        // Compares with what is left instead of adding n to pos_, since that sum could wrap for a
        // huge n.
        if (n > Left()) Fail(std::string("the file ends inside ") + what);
    }

    // 7-bit groups, low first, at most five bytes; checked against the bytes left
    // before anything is allocated.
    std::size_t StringLength(const char* what) {
        std::uint64_t length = 0;
        for (int i = 0;; ++i) {
            // Stops before a sixth length byte is read.
            if (i == 5) Fail(std::string("the length of ") + what + " runs over five bytes");
            std::uint8_t b = Byte(what);
            // The low seven bits are data and the top bit says another byte follows. AC 02 gives
            // 0x2C + (2 << 7) = 44 + 256 = 300.
            length |= std::uint64_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Five groups can carry 35 bits, more than a positive Int32 holds, hence the 64-bit
        // accumulator and this limit.
        if (length > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
            Fail(std::string("the length of ") + what + " is out of range");
        if (length > Left())
            Fail(std::string(what) + " claims " + std::to_string(length) + " bytes but only " +
                 std::to_string(Left()) + " are left");
        return static_cast<std::size_t>(length);
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// A member value or a run of array elements.
struct Item {
    // Primitive marks a slot whose value was skipped; the value itself is not kept. The slot still
    // has to exist so that later members keep their index.
    enum Kind : std::uint8_t { Null, Ref, Primitive } kind = Null;
    std::int32_t id = 0;       // Ref
    std::uint32_t count = 1;   // Null: how many elements the run covers
};

// The layout of a class, kept apart from its instances so that ClassWithId records can share it by
// index.
struct ClassMeta {
    std::string name;
    std::vector<std::string> memberNames;
    std::vector<std::uint8_t> binaryTypes;     // empty for records without type information
    std::vector<std::uint8_t> primitiveTypes;  // per member; used for Primitive members
};

// One registered object of the file. Which fields mean something depends on kind; an OtherArray
// keeps neither its elements nor their number, because the table is built from string arrays only.
struct Object {
    enum Kind : std::uint8_t { String, StringArray, OtherArray, Instance } kind = String;
    std::string text;          // String
    std::vector<Item> items;   // StringArray elements, Instance members
    std::size_t meta = 0;      // Instance
};

// An object whose members or elements are still being read. It names the object by index because
// objects_ may reallocate while nested objects are added.
struct Frame {
    enum Mode : std::uint8_t { Members, StringElements, ObjectElements } mode;
    std::size_t object;        // index into objects
    std::uint64_t remaining;   // members or elements still to read
    std::size_t member = 0;    // Members: index of the next member
};

// Returns nullptr for a number outside the known record types, and Describe prints that as
// unknown: 9 gives "record type 9 (reference)", 18 gives "record type 18 (unknown)".
const char* RecordName(std::uint8_t type) {
    switch (type) {
        case nrbf::SerializationHeader: return "serialization header";
        case nrbf::ClassWithId: return "class with id";
        case nrbf::SystemClassWithMembers: return "system class with members";
        case nrbf::ClassWithMembers: return "class with members";
        case nrbf::SystemClassWithMembersAndTypes: return "system class with members and types";
        case nrbf::ClassWithMembersAndTypes: return "class with members and types";
        case nrbf::BinaryObjectString: return "string";
        case nrbf::BinaryArray: return "array";
        case nrbf::MemberPrimitiveTyped: return "typed primitive";
        case nrbf::MemberReference: return "reference";
        case nrbf::ObjectNull: return "null";
        case nrbf::MessageEnd: return "message end";
        case nrbf::BinaryLibrary: return "library";
        case nrbf::ObjectNullMultiple256: return "null run";
        case nrbf::ObjectNullMultiple: return "null run";
        case nrbf::ArraySinglePrimitive: return "primitive array";
        case nrbf::ArraySingleObject: return "object array";
        case nrbf::ArraySingleString: return "string array";
        case nrbf::MethodCall: return "method call";
        case nrbf::MethodReturn: return "method return";
        default: return nullptr;
    }
}

std::string Describe(std::uint8_t type) {
    const char* name = RecordName(type);
    return "record type " + std::to_string(type) + (name ? std::string(" (") + name + ")" : std::string(" (unknown)"));
}

// Byte size of one primitive value; 0 for the variable-length kinds (char, decimal).
int PrimitiveSize(std::uint8_t type) {
    // The default also catches codes that are not value types at all, so a 0 is only meaningful
    // after IsValuePrimitive has accepted the code.
    switch (type) {
        case nrbf::Boolean: case nrbf::Byte: case nrbf::SByte: return 1;
        case nrbf::Int16: case nrbf::UInt16: return 2;
        case nrbf::Int32: case nrbf::UInt32: case nrbf::Single: return 4;
        case nrbf::Int64: case nrbf::UInt64: case nrbf::Double: case nrbf::TimeSpan: case nrbf::DateTime: return 8;
        default: return 0;
    }
}

bool IsValuePrimitive(std::uint8_t type) {
    // Accepts 1 to 16 except 4, a number that has no entry in PrimitiveType. Null and
    // PrimitiveString lie above the range and are refused.
    return type >= nrbf::Boolean && type <= nrbf::UInt64 && type != 4;
}

// Holds the state of one read. The tables and the stack only gather entries for a single input, so
// each file needs a fresh reader.
class GraphReader {
public:
    explicit GraphReader(std::string_view bytes) : in_(bytes) {}

    SaveTable Read() {
        ReadHeader();
        ReadRecords();
        // Must come after all records, since a reference may point at an object later in the file,
        // and before BuildTable, whose objectById_.at() lookups count on every id being present.
        CheckLinks();
        return BuildTable();
    }

private:
    void ReadHeader() {
        if (in_.Left() == 0) in_.Fail("the file is empty");
        if (in_.Byte("the header") != nrbf::SerializationHeader)
            in_.Fail("this is not a saved object graph (no serialization header)");
        // Only remembered here; the root object is looked up in BuildTable, once the records have
        // been read.
        rootId_ = in_.Int32("the header");
        in_.Int32("the header");  // header id: any value
        std::int32_t major = in_.Int32("the header");
        std::int32_t minor = in_.Int32("the header");
        if (major != 1 || minor != 0)
            in_.Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }

    // One loop with an explicit stack of unfinished objects: nesting depth in the
    // file costs heap frames, never native stack.
    void ReadRecords() {
        for (;;) {
            // A finished frame is removed at the top of the loop, not when its last item is
            // appended. That last item may itself be an object whose frame now lies above; the
            // owner then waits at 0 until the nested frame is gone.
            if (!frames_.empty() && frames_.back().remaining == 0) {
                frames_.pop_back();
                continue;
            }
            // A member declared primitive has its bare value in the stream with no record type
            // byte. This test must come before the next byte is taken as a type, or the value
            // would be read as a record.
            if (!frames_.empty() && NextIsInlinePrimitive()) {
                Frame& f = frames_.back();
                SkipPrimitive(metas_[objects_[f.object].meta].primitiveTypes[f.member]);
                Append(frames_.size() - 1, Item{Item::Primitive});
                continue;
            }
            std::uint8_t type = in_.Byte("a record");
            // A library declaration may stand between members or elements. It fills no slot, so
            // nothing is appended and remaining stays as it was.
            if (type == nrbf::BinaryLibrary) {
                ReadLibrary();
                continue;
            }
            if (frames_.empty()) {
                // The normal end of reading. Bytes after this record are not looked at.
                if (type == nrbf::MessageEnd) return;
                if (!IsObjectRecord(type)) in_.Fail(Describe(type) + " cannot stand outside an object");
                ReadObject(type);
                continue;
            }
            if (type == nrbf::MessageEnd) in_.Fail("the message ends inside an unfinished object");
            // Taken before ReadItem, which may push a frame for a nested object; afterwards the
            // back of the stack would be that child. An index is used because the push can also
            // move the frames in memory.
            std::size_t owner = frames_.size() - 1;
            Item item = ReadItem(type, frames_.back().mode);
            Append(owner, item);
        }
    }

    bool NextIsInlinePrimitive() const {
        const Frame& f = frames_.back();
        // Array elements come as full records here, since primitive arrays are skipped as a block
        // and get no frame.
        if (f.mode != Frame::Members) return false;
        const ClassMeta& meta = metas_[objects_[f.object].meta];
        // Without type information each member is read as a record. f.member is in range because
        // frames with nothing remaining were popped before this call.
        return !meta.binaryTypes.empty() && meta.binaryTypes[f.member] == nrbf::Primitive;
    }

    static bool IsObjectRecord(std::uint8_t type) {
        switch (type) {
            case nrbf::ClassWithId: case nrbf::SystemClassWithMembers: case nrbf::ClassWithMembers:
            case nrbf::SystemClassWithMembersAndTypes: case nrbf::ClassWithMembersAndTypes:
            case nrbf::BinaryObjectString: case nrbf::BinaryArray: case nrbf::ArraySinglePrimitive:
            case nrbf::ArraySingleObject: case nrbf::ArraySingleString:
                return true;
            default:
                return false;
        }
    }

    // Turns one record inside an unfinished object into the item for its slot. A nested object is
    // registered at once and represented by its id, while its own contents follow through a new
    // frame.
    Item ReadItem(std::uint8_t type, Frame::Mode mode) {
        switch (type) {
            case nrbf::MemberReference: {
                std::int32_t id = in_.Int32("a reference");
                // The target may not have been read yet, so the id is only noted for CheckLinks.
                references_.push_back(id);
                return Item{Item::Ref, id};
            }
            case nrbf::ObjectNull:
                return Item{Item::Null};
            case nrbf::ObjectNullMultiple256:
            case nrbf::ObjectNullMultiple: {
                // A class member is a single slot, so it takes ObjectNull and not a run.
                if (mode == Frame::Members) in_.Fail(Describe(type) + " can only appear inside an array");
                // The short form stores its length in one byte, the other in four.
                std::int32_t n = type == nrbf::ObjectNullMultiple256 ? in_.Byte("a null run")
                                                                      : in_.Count("a null run");
                if (n == 0) in_.Fail("a null run of length 0");
                // Keeps the subtraction in Append from going below zero. With 3 elements
                // remaining, a run of 3 is accepted and a run of 4 fails.
                if (std::uint64_t(n) > frames_.back().remaining)
                    in_.Fail("a null run of " + std::to_string(n) + " goes past the end of its array");
                return Item{Item::Null, 0, std::uint32_t(n)};
            }
            case nrbf::MemberPrimitiveTyped:
                // A string array takes strings, references and nulls, so this falls through to the
                // failure below.
                if (mode == Frame::StringElements) break;
                {
                    std::uint8_t prim = in_.Byte("a typed primitive");
                    if (!IsValuePrimitive(prim)) in_.Fail("primitive type " + std::to_string(prim) + " is not allowed here");
                    SkipPrimitive(prim);
                    return Item{Item::Primitive};
                }
            case nrbf::BinaryObjectString:
                return Item{Item::Ref, ReadObject(type)};
            default:
                // Class and array records may nest in members and object arrays. Their id goes
                // into the owner's slot just as a reference would.
                if (mode != Frame::StringElements && IsObjectRecord(type)) return Item{Item::Ref, ReadObject(type)};
                break;
        }
        const char* where = mode == Frame::StringElements ? "a string array" : mode == Frame::Members ? "a class member" : "an object array";
        in_.Fail(Describe(type) + " cannot appear as an element of " + where);
    }

    // Reads an object record whose type byte was just read; returns its id. An
    // object with members or elements leaves a frame for the loop to fill.
    std::int32_t ReadObject(std::uint8_t type) {
        switch (type) {
            case nrbf::BinaryObjectString: {
                std::int32_t id = in_.Int32("a string");
                Object o;
                o.kind = Object::String;
                o.text = in_.String("a string");
                Register(id, std::move(o));
                return id;
            }
            case nrbf::ClassWithId: {
                std::int32_t id = in_.Int32("a class");
                std::int32_t metaId = in_.Int32("a class");
                // Only records that bring their own layout are entered in metaByObject_. The id of
                // an instance made by this case is not added, so it cannot serve as a layout for
                // later ones.
                auto it = metaByObject_.find(metaId);
                if (it == metaByObject_.end())
                    in_.Fail("class object " + std::to_string(id) + " reuses the layout of object " +
                             std::to_string(metaId) + ", which is not an earlier class");
                return AddInstance(id, it->second);
            }
            case nrbf::SystemClassWithMembers:
            case nrbf::ClassWithMembers:
            case nrbf::SystemClassWithMembersAndTypes:
            case nrbf::ClassWithMembersAndTypes: {
                ClassMeta meta;
                std::int32_t id = in_.Int32("a class");
                meta.name = in_.String("a class name");
                std::int32_t count = in_.Count("a member count");
                // Every member name takes at least its length byte, so a larger count cannot be
                // genuine. The check comes before reserve so that a bad count does not cause a
                // huge allocation.
                if (std::uint64_t(count) > in_.Left()) in_.Fail("a member count of " + std::to_string(count) + " exceeds the bytes left");
                meta.memberNames.reserve(count);
                for (std::int32_t i = 0; i < count; ++i) meta.memberNames.push_back(in_.String("a member name"));
                if (type == nrbf::SystemClassWithMembersAndTypes || type == nrbf::ClassWithMembersAndTypes)
                    ReadMemberTypes(meta, count);
                // The library id follows the names and any type information in the stream, so it
                // has to be read at this point. System classes have none.
                if (type == nrbf::ClassWithMembers || type == nrbf::ClassWithMembersAndTypes)
                    libraryUses_.push_back(in_.Int32("a library id"));
                metas_.push_back(std::move(meta));
                std::size_t metaIndex = metas_.size() - 1;
                // Stores an index, which stays valid when metas_ grows. A repeated id does not
                // replace the earlier entry, and the AddInstance call below then fails on it.
                metaByObject_.emplace(id, metaIndex);
                return AddInstance(id, metaIndex);
            }
            case nrbf::ArraySingleString:
            case nrbf::ArraySingleObject: {
                std::int32_t id = in_.Int32("an array");
                // The length is not compared with the bytes left, because a null run can cover
                // many elements in a few bytes. Nothing is allocated from it; items grow as
                // records arrive.
                std::int32_t length = in_.Count("an array length");
                Object o;
                o.kind = type == nrbf::ArraySingleString ? Object::StringArray : Object::OtherArray;
                std::size_t index = Register(id, std::move(o));
                PushElements(index, type == nrbf::ArraySingleString ? Frame::StringElements : Frame::ObjectElements, length);
                return id;
            }
            case nrbf::ArraySinglePrimitive: {
                std::int32_t id = in_.Int32("an array");
                std::int32_t length = in_.Count("an array length");
                std::uint8_t prim = in_.Byte("an array element type");
                if (!IsValuePrimitive(prim)) in_.Fail("primitive type " + std::to_string(prim) + " cannot fill an array");
                // The elements are passed over as one block, so the array needs no frame and is
                // registered just so that references to it resolve.
                SkipPrimitives(prim, std::uint64_t(length));
                Object o;
                o.kind = Object::OtherArray;
                Register(id, std::move(o));
                return id;
            }
            case nrbf::BinaryArray:
                return ReadBinaryArray();
            default:
                in_.Fail(Describe(type) + " is not an object");
        }
    }

    std::int32_t ReadBinaryArray() {
        std::int32_t id = in_.Int32("an array");
        std::uint8_t shape = in_.Byte("an array shape");
        if (shape > nrbf::RectangularOffsetArray) in_.Fail("unknown array shape " + std::to_string(shape));
        std::int32_t rank = in_.Count("an array rank");
        if (rank == 0) in_.Fail("an array of rank 0");
        // Each dimension has a four-byte length, which bounds the loop below by the size of the
        // file.
        if (std::uint64_t(rank) * 4 > in_.Left()) in_.Fail("an array rank of " + std::to_string(rank) + " exceeds the bytes left");
        std::uint64_t total = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            // The limit is tested after each factor, so the product of two values below 2^31 stays
            // within 64 bits. Dimensions 65536 and 32768 give 2^31 and are refused; a dimension of
            // 0 makes the total 0.
            total *= std::uint64_t(in_.Count("an array length"));
            if (total > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
                in_.Fail("an array with more than 2^31 elements");
        }
        // Relies on the enum order: shapes 3 to 5 are the ones followed by a lower bound of four
        // bytes per dimension.
        bool offsets = shape >= nrbf::SingleOffsetArray;
        if (offsets) in_.Skip(std::uint64_t(rank) * 4, "array lower bounds");
        std::uint8_t elementType = in_.Byte("an array element type");
        // Has to be called even when the result is unused, since it also consumes a class name or
        // library id that belongs to the element type.
        std::uint8_t prim = ReadAdditionalTypeInfo(elementType);

        Object o;
        // Only a one-dimensional array of strings can serve as Keys or Values. Strings in several
        // dimensions are read as object elements and dropped.
        bool stringArray = elementType == nrbf::String && rank == 1 &&
                           (shape == nrbf::SingleArray || shape == nrbf::SingleOffsetArray);
        o.kind = stringArray ? Object::StringArray : Object::OtherArray;
        std::size_t index = Register(id, std::move(o));
        if (elementType == nrbf::Primitive)
            SkipPrimitives(prim, total);
        else
            PushElements(index, stringArray ? Frame::StringElements : Frame::ObjectElements, total);
        return id;
    }

    void ReadMemberTypes(ClassMeta& meta, std::int32_t count) {
        meta.binaryTypes.resize(count);
        meta.primitiveTypes.assign(count, 0);
        // All type bytes come first and the extra information for all members after them, so this
        // needs two loops. For the types Primitive, String, Primitive the stream holds three type
        // bytes, then two primitive codes.
        for (std::int32_t i = 0; i < count; ++i) {
            meta.binaryTypes[i] = in_.Byte("member types");
            if (meta.binaryTypes[i] > nrbf::PrimitiveArray)
                in_.Fail("member '" + meta.memberNames[i] + "' has unknown type " + std::to_string(meta.binaryTypes[i]));
        }
        for (std::int32_t i = 0; i < count; ++i) meta.primitiveTypes[i] = ReadAdditionalTypeInfo(meta.binaryTypes[i]);
    }

    // Returns the primitive type for Primitive and PrimitiveArray, else 0.
    std::uint8_t ReadAdditionalTypeInfo(std::uint8_t binaryType) {
        switch (binaryType) {
            case nrbf::Primitive:
            case nrbf::PrimitiveArray: {
                std::uint8_t prim = in_.Byte("a primitive type");
                if (!IsValuePrimitive(prim)) in_.Fail("primitive type " + std::to_string(prim) + " is not allowed here");
                return prim;
            }
            case nrbf::SystemClass:
                in_.SkipString("a class name");
                return 0;
            case nrbf::Class:
                in_.SkipString("a class name");
                // Kept for CheckLinks even though the class name is dropped, so an undeclared
                // library is still found.
                libraryUses_.push_back(in_.Int32("a library id"));
                return 0;
            case nrbf::String: case nrbf::Object: case nrbf::ObjectArray: case nrbf::StringArray:
                return 0;
            default:
                in_.Fail("unknown element type " + std::to_string(binaryType));
        }
    }

    void ReadLibrary() {
        std::int32_t id = in_.Int32("a library");
        in_.SkipString("a library name");
        if (!libraries_.insert(id).second) in_.Fail("library id " + std::to_string(id) + " is declared twice");
    }

    void SkipPrimitive(std::uint8_t prim) {
        // A size of 0 leaves decimal and char, because every caller passes a code that
        // IsValuePrimitive has accepted. A decimal is stored as length-prefixed text.
        if (int size = PrimitiveSize(prim)) {
            in_.Skip(size, "a primitive value");
        } else if (prim == nrbf::Decimal) {
            in_.SkipString("a decimal");
        } else {  // Char: one UTF-8 sequence
            std::uint8_t lead = in_.Byte("a character");
            // The lead byte tells how many bytes follow: 0x41 none, 0xC3 one, 0xE2 two, 0xF0
            // three. A continuation byte such as 0x80 matches no pattern and gives -1. The
            // following bytes are skipped without checking their bits.
            int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
            if (extra < 0) in_.Fail("a character that is not UTF-8");
            in_.Skip(extra, "a character");
        }
    }

    void SkipPrimitives(std::uint8_t prim, std::uint64_t count) {
        if (int size = PrimitiveSize(prim)) {
            // A count is below 2^31 and a size at most 8, so the product fits in 64 bits.
            in_.Skip(count * std::uint64_t(size), "a primitive array");
            return;
        }
        // Chars and decimals take at least one byte each, so a larger count fails before the loop
        // starts.
        if (count > in_.Left()) in_.Fail("a primitive array longer than the bytes left");
        for (std::uint64_t i = 0; i < count; ++i) SkipPrimitive(prim);
    }

    std::int32_t AddInstance(std::int32_t id, std::size_t metaIndex) {
        Object o;
        o.kind = Object::Instance;
        o.meta = metaIndex;
        std::size_t index = Register(id, std::move(o));
        std::size_t members = metas_[metaIndex].memberNames.size();
        // A class without members is complete at once and gets no frame.
        if (members > 0) frames_.push_back(Frame{Frame::Members, index, members});
        return id;
    }

    void PushElements(std::size_t index, Frame::Mode mode, std::uint64_t length) {
        // An empty array gets no frame, so the loop goes on with its owner or the next outer
        // record.
        if (length > 0) frames_.push_back(Frame{mode, index, length});
    }

    std::size_t Register(std::int32_t id, Object object) {
        // The index is taken before push_back and so equals the position the object is about to
        // get. Classes, strings and arrays share one id space, and any repeat ends the read.
        if (!objectById_.emplace(id, objects_.size()).second)
            in_.Fail("object id " + std::to_string(id) + " is used twice");
        objects_.push_back(std::move(object));
        return objects_.size() - 1;
    }

    void Append(std::size_t frameIndex, Item item) {
        Frame& f = frames_[frameIndex];
        Object& o = objects_[f.object];
        std::uint32_t covered = item.kind == Item::Null ? item.count : 1;
        // Elements of other arrays are counted but not stored. Nulls of a class are kept apart,
        // since RootArray needs items[i] to match memberNames[i]; in a string array, a null
        // followed by a run of 4 becomes one item with count 5.
        if (o.kind != Object::OtherArray) {
            // Consecutive nulls merge, so null-heavy arrays cost one entry per run.
            if (item.kind == Item::Null && !o.items.empty() && o.items.back().kind == Item::Null && f.mode != Frame::Members)
                o.items.back().count += item.count;
            else
                o.items.push_back(item);
        }
        f.remaining -= covered;
        // Moves NextIsInlinePrimitive on to the type of the next member.
        if (f.mode == Frame::Members) ++f.member;
    }

    void CheckLinks() {
        for (std::int32_t id : libraryUses_)
            if (!libraries_.count(id)) Fail("a class names library " + std::to_string(id) + ", which the file never declares");
        for (std::int32_t id : references_)
            if (!objectById_.count(id)) Fail("a reference points at object " + std::to_string(id) + ", which the file never holds");
    }

    // Used once the records are read, when the cursor's offset would no longer point at the
    // problem.
    [[noreturn]] static void Fail(const std::string& what) { throw ReadFailure{what}; }

    // The string-array member `name` of the root: nullptr when it is null.
    const Object* RootArray(const Object& root, const ClassMeta& meta, const char* name) {
        for (std::size_t i = 0; i < meta.memberNames.size(); ++i) {
            if (meta.memberNames[i] != name) continue;
            // The declared type can only be checked when the record carried types; the kind of the
            // object actually referred to is checked below in either case.
            if (!meta.binaryTypes.empty() && meta.binaryTypes[i] != nrbf::StringArray)
                Fail(std::string("member ") + name + " of " + meta.name + " is not declared as a string array");
            // The root has one item per member by now, because a message that ends inside an
            // unfinished object is refused.
            const Item& item = root.items[i];
            if (item.kind == Item::Null) return nullptr;
            if (item.kind != Item::Ref) Fail(std::string("member ") + name + " of " + meta.name + " is not a string array");
            const Object& target = objects_[objectById_.at(item.id)];
            if (target.kind != Object::StringArray) Fail(std::string("member ") + name + " of " + meta.name + " is not a string array");
            return &target;
        }
        Fail("the root class " + meta.name + " has no member " + name);
    }

    const Object& StringObject(const Item& item, const char* array, std::uint64_t position) {
        const Object& o = objects_[objectById_.at(item.id)];
        // A reference inside a string array may name an object of any kind, so this is where
        // non-strings are caught.
        if (o.kind != Object::String)
            Fail(std::string(array) + "[" + std::to_string(position) + "] refers to object " + std::to_string(item.id) +
                 ", which is not a string");
        return o;
    }

    SaveTable BuildTable() {
        auto root = objectById_.find(rootId_);
        if (root == objectById_.end()) Fail("the root object " + std::to_string(rootId_) + " is not in the file");
        const Object& rootObject = objects_[root->second];
        if (rootObject.kind != Object::Instance) Fail("the root object is not a class instance");
        const ClassMeta& meta = metas_[rootObject.meta];
        static constexpr std::string_view kSuffix = "SerializableData";
        // Compares only the end of the name, so a namespace in front of it is accepted.
        if (!meta.name.ends_with(kSuffix)) Fail("the root object is a " + meta.name + ", not a SerializableData");

        // Both members are checked before the early return, so a missing or wrongly typed Values
        // fails even when Keys is null.
        const Object* keys = RootArray(rootObject, meta, "Keys");
        const Object* values = RootArray(rootObject, meta, "Values");
        SaveTable table;
        // Null Keys means an empty table and not an error.
        if (!keys) return table;

        // One shared text per string record, so references keep their identity.
        std::unordered_map<const Object*, SaveText> texts;
        std::size_t valueItem = 0;
        std::uint64_t valueItemStart = 0;  // position of values->items[valueItem]
        std::uint64_t position = 0;
        // Keys and Values are matched by element position, not by item index, because one null
        // item may cover many elements. Null keys are passed over together with their values.
        for (const Item& keyItem : keys->items) {
            if (keyItem.kind == Item::Null) {
                position += keyItem.count;
                continue;
            }
            const std::string& key = StringObject(keyItem, "Keys", position).text;
            // Walk Values forward to the run holding `position`.
            const Item* valueAt = nullptr;
            if (values) {
                // Positions only grow, so the walk never goes back and each item is passed once.
                // With Values "x" and a null run of 3, position 3 first passes "x" (0 < 1 fails),
                // then matches the run that starts at 1, since 3 < 1 + 3.
                while (valueItem < values->items.size()) {
                    const Item& v = values->items[valueItem];
                    std::uint64_t span = v.kind == Item::Null ? v.count : 1;
                    if (position < valueItemStart + span) {
                        // valueItem stays on the match, since one null run may serve several keys.
                        valueAt = &v;
                        break;
                    }
                    valueItemStart += span;
                    ++valueItem;
                }
            }
            // Reached when Values is null or shorter than Keys. Surplus entries at the end of
            // Values are ignored.
            if (!valueAt) Fail("Values has no entry for key '" + key + "' at position " + std::to_string(position));
            SaveText text;
            if (valueAt->kind == Item::Null) {
                // A null value is read as empty text, so its key still appears in the table.
                text = MakeSaveText("");
            } else {
                const Object& s = StringObject(*valueAt, "Values", position);
                // Keyed by address, which is stable here because objects_ no longer grows. Two
                // values that refer to the same record get the same text, while equal strings in
                // separate records get one each.
                SaveText& shared = texts[&s];
                if (!shared) shared = MakeSaveText(s.text);
                text = shared;
            }
            // A repeated key fails the whole read; neither entry is preferred.
            if (table.Contains(key)) Fail("key '" + key + "' occurs twice");
            table.Set(key, std::move(text));
            ++position;
        }
        return table;
    }

    Cursor in_;
    std::int32_t rootId_ = 0;
    // Only appended to, so the indexes held by objectById_ and the frames stay valid.
    std::vector<Object> objects_;
    std::unordered_map<std::int32_t, std::size_t> objectById_;
    std::vector<ClassMeta> metas_;
    std::unordered_map<std::int32_t, std::size_t> metaByObject_;
    std::unordered_set<std::int32_t> libraries_;
    // Library ids named by classes, and below them the ids named by references; both wait for
    // CheckLinks, because a declaration may come later than its use.
    std::vector<std::int32_t> libraryUses_;
    std::vector<std::int32_t> references_;
    std::vector<Frame> frames_;
};

}  // namespace

SaveGraphResult ReadSaveGraph(std::string_view bytes) {
    SaveGraphResult result;
    try {
        result.table = GraphReader(bytes).Read();
        // Reached only when Read has returned and the table is in place.
        result.ok = true;
    } catch (const ReadFailure& failure) {
        result.error = failure.message;
    } catch (const std::bad_alloc&) {
        result.error = "out of memory while reading";
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}
