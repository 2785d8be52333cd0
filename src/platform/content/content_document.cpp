#include "platform/content/content_document.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/content/json_scanner.h"
#include "platform/content/json_text.h"

namespace platform {

namespace {

// The keys of one object mostly differ in their length or their first byte, which are looked at
// before the rest is compared.
bool sameKey(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || (a.front() == b.front() && a == b));
}

}  // namespace

const ContentValue* ContentValue::find(std::string_view key) const {
  if (type_ != Type::Object) return nullptr;
  // The few members of most objects are passed one by one, most told apart by their length alone.
  if (count_ <= 24) {
    for (std::uint32_t m = 0; m < count_; ++m) {
      if (sameKey(keys_[m], key)) return items_ + m;
    }
    return nullptr;
  }
  const std::string_view* const end = keys_ + count_;
  const std::string_view* const at = std::lower_bound(keys_, end, key);
  if (at == end || *at != key) return nullptr;
  return items_ + (at - keys_);
}

nlohmann::json ContentValue::toJson() const {
  switch (type_) {
    case Type::Null:
      return nullptr;
    case Type::Boolean:
      return boolean_;
    case Type::Unsigned:
      return unsigned_;
    case Type::Integer:
      return integer_;
    case Type::Float:
      return float_;
    case Type::String:
      return std::string(text());
    case Type::Array: {
      nlohmann::json list = nlohmann::json::array();
      for (std::size_t i = 0; i < count_; ++i) list.push_back(items_[i].toJson());
      return list;
    }
    case Type::Object: {
      nlohmann::json object = nlohmann::json::object();
      for (std::size_t i = 0; i < count_; ++i) object[std::string(keys_[i])] = items_[i].toJson();
      return object;
    }
  }
  return nullptr;
}

// Fills a document's values, from its text or from nlohmann's json. A list's elements, and an
// object's members with their keys, are gathered on stacks shared by every container being read
// (one for lists, one for objects) and go into the document side by side once the container is
// whole; the place of the first is kept in the container until every value is in, and then turned
// into the address of it.
class ContentDocumentReader {
 public:
  // Room for about as many values and keys as a content file holds for its length, so that the
  // lists seldom grow (and copy what they hold) while being filled.
  explicit ContentDocumentReader(ContentDocument& document)
      : document_(document),
        scan_(document.text_),
        textEnd_(document.text_.data() + document.text_.size()) {
    document_.values_.reserve(document.text_.size() / 16 + 16);
    document_.keys_.reserve(document.text_.size() / 32 + 16);
    elements_.reserve(256);
    members_.reserve(256);
  }

  bool readText() {
    scan_.skipByteOrderMark();
    ContentValue root;
    if (!value(root, 0)) return false;
    scan_.skipSpace();
    if (!scan_.atEnd()) return false;
    finish(root);
    return true;
  }

  void readJson(const nlohmann::json& json) {
    ContentValue root;
    convert(json, root);
    finish(root);
  }

 private:
  using Type = ContentValue::Type;
  struct Member {
    std::string_view key;
    std::uint64_t order;  // the key's first eight bytes (keyOrder)
    ContentValue value;
  };

  // The first eight bytes of a key (zeros past its end) as a number that orders as they do, the
  // first byte highest. `readable` bytes can be read from the key's start.
  static std::uint64_t keyOrder(std::string_view key, std::size_t readable) {
    const std::size_t length = std::min<std::size_t>(key.size(), 8);
    std::uint64_t bytes = 0;
    if constexpr (std::endian::native == std::endian::little) {
      if (readable >= 8) {
        std::memcpy(&bytes, key.data(), sizeof bytes);
        if (length < 8) bytes &= (std::uint64_t{1} << (8 * length)) - 1;
        return __builtin_bswap64(bytes);
      }
    }
    for (std::size_t n = 0; n < length; ++n) bytes |= std::uint64_t{static_cast<unsigned char>(key[n])} << (56 - 8 * n);
    return bytes;
  }

  // The order of two members' keys, as their bytes (unsigned) compare: below zero when `a` comes first.
  static int compareKeys(const Member& a, const Member& b) {
    if (a.order != b.order) return a.order < b.order ? -1 : 1;
    if (a.key.size() <= 8 && b.key.size() <= 8) return a.key.size() < b.key.size() ? -1 : (a.key.size() > b.key.size() ? 1 : 0);
    return a.key.compare(b.key);
  }

  // The root goes last; then the places of the items become their addresses.
  void finish(const ContentValue& root) {
    document_.values_.push(root);
    ContentValue* const values = document_.values_.data();
    const std::string_view* const keys = document_.keys_.data();
    for (ContentValue* at = values; at < values + document_.values_.size(); ++at) {
      ContentValue& v = *at;
      if (v.type_ == Type::Array) {
        v.items_ = values + v.unsigned_;
      } else if (v.type_ == Type::Object) {
        v.items_ = values + v.unsigned_;
        v.keys_ = keys + v.firstKey_;
      }
    }
  }

  // A text kept by the document: a view of its text, or a copy of an escaped one.
  std::string_view keep(std::string_view text, bool copied) {
    if (!copied) return text;
    return document_.copies_.emplace_back(text);
  }

  static void setText(ContentValue& out, std::string_view text) {
    out.type_ = Type::String;
    out.text_ = text.data();
    out.count_ = static_cast<std::uint32_t>(text.size());
  }

  // Where the container `out` of `count` items will stand in the document.
  void place(ContentValue& out, Type type, std::size_t count) {
    out.type_ = type;
    out.count_ = static_cast<std::uint32_t>(count);
    out.unsigned_ = document_.values_.size();
  }

  // Moves the elements from `first` on off their stack into the document, as the list `out`.
  void closeList(ContentValue& out, std::size_t first) {
    const std::size_t count = elements_.size() - first;
    place(out, Type::Array, count);
    document_.values_.append(elements_.data() + first, count);
    elements_.cut(first);
  }

  // Puts members in the order of their keys, the members of one key in the order given; says
  // whether a key is given more than once. The few members of most objects are put in order by
  // insertion, where a member already after the one before it stays and costs one comparison.
  static bool putInKeyOrder(Member* begin, Member* end) {
    if (end - begin < 2) return false;
    if (end - begin > 32) {
      std::stable_sort(begin, end, [](const Member& a, const Member& b) { return compareKeys(a, b) < 0; });
      return std::adjacent_find(begin, end, [](const Member& a, const Member& b) { return a.key == b.key; }) != end;
    }
    bool repeated = false;
    for (Member* at = begin + 1; at < end; ++at) {
      int order = compareKeys(at[-1], *at);
      if (order < 0) continue;
      // Back past the greater keys only: a member of a key given before stays after it.
      const Member member = *at;
      Member* to = at;
      while (order > 0) {
        *to = to[-1];
        --to;
        order = to == begin ? -1 : compareKeys(to[-1], member);
      }
      repeated = repeated || order == 0;
      *to = member;
    }
    return repeated;
  }

  // Moves the members from `first` on off their stack into the document, as the object `out`, in
  // the order of their keys, a key given twice keeping its last value.
  void closeObject(ContentValue& out, std::size_t first) {
    Member* const begin = members_.data() + first;
    Member* end = members_.data() + members_.size();
    if (putInKeyOrder(begin, end)) {
      // Of each run of one key, the last.
      Member* kept = begin;
      for (Member* at = begin; at < end; ++at) {
        if (at + 1 < end && at[1].key == at->key) continue;
        *kept++ = *at;
      }
      end = kept;
    }
    const std::size_t count = static_cast<std::size_t>(end - begin);
    place(out, Type::Object, count);
    out.firstKey_ = document_.keys_.size();
    ContentValue* value = document_.values_.extend(count);
    std::string_view* key = document_.keys_.extend(count);
    for (const Member* at = begin; at < end; ++at) {
      *value++ = at->value;
      *key++ = at->key;
    }
    members_.cut(first);
  }

  bool value(ContentValue& out, int depth) {
    scan_.skipSpace();
    switch (scan_.peek()) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"': {
        std::string_view read;
        if (!scan_.text(read)) return false;
        setText(out, keep(read, scan_.escaped()));
        return true;
      }
      case 't':
      case 'f':
        out.type_ = Type::Boolean;
        out.boolean_ = scan_.peek() == 't';
        return scan_.word(out.boolean_ ? "true" : "false");
      case 'n':
        out.type_ = Type::Null;
        return scan_.word("null");
      default:
        return number(out);
    }
  }

  // Pretty-printed content puts a colon right after its key and a comma right after its value,
  // and blanks only before a key or a value: each is looked for before the blanks are.
  bool object(ContentValue& out, int depth) {
    if (depth > JsonText::kMaxDepth) return false;
    scan_.take('{');
    const std::size_t first = members_.size();
    scan_.skipSpace();
    if (!scan_.take('}')) {
      do {
        scan_.skipSpace();
        if (scan_.peek() != '"') return false;
        std::string_view read;
        if (!scan_.text(read)) return false;
        const bool copied = scan_.escaped();
        const std::string_view key = keep(read, copied);
        const std::size_t readable = copied ? key.size() : static_cast<std::size_t>(textEnd_ - key.data());
        const std::uint64_t order = keyOrder(key, readable);
        if (!scan_.takeAfterSpace(':')) return false;
        ContentValue member;
        if (!value(member, depth)) return false;
        members_.push(Member{key, order, member});
      } while (scan_.takeAfterSpace(','));
      if (!scan_.take('}')) return false;
    }
    closeObject(out, first);
    return true;
  }

  bool array(ContentValue& out, int depth) {
    if (depth > JsonText::kMaxDepth) return false;
    scan_.take('[');
    const std::size_t first = elements_.size();
    scan_.skipSpace();
    if (!scan_.take(']')) {
      do {
        ContentValue element;
        if (!value(element, depth)) return false;
        elements_.push(element);
      } while (scan_.takeAfterSpace(','));
      if (!scan_.take(']')) return false;
    }
    closeList(out, first);
    return true;
  }

  bool number(ContentValue& out) {
    JsonText::JsonScanner::Number read;
    if (!scan_.number(read)) return false;
    switch (read.kind) {
      case JsonText::JsonScanner::Number::Kind::Unsigned:
        out.type_ = Type::Unsigned;
        out.unsigned_ = read.whole;
        break;
      case JsonText::JsonScanner::Number::Kind::Integer:
        out.type_ = Type::Integer;
        out.integer_ = read.signedWhole;
        break;
      case JsonText::JsonScanner::Number::Kind::Float:
        out.type_ = Type::Float;
        out.float_ = read.real;
        break;
    }
    return true;
  }

  void convert(const nlohmann::json& json, ContentValue& out) {
    switch (json.type()) {
      case nlohmann::json::value_t::null:
      case nlohmann::json::value_t::discarded:
        out.type_ = Type::Null;
        break;
      case nlohmann::json::value_t::boolean:
        out.type_ = Type::Boolean;
        out.boolean_ = json.get<bool>();
        break;
      case nlohmann::json::value_t::number_unsigned:
        out.type_ = Type::Unsigned;
        out.unsigned_ = json.get<std::uint64_t>();
        break;
      case nlohmann::json::value_t::number_integer:
        out.type_ = Type::Integer;
        out.integer_ = json.get<std::int64_t>();
        break;
      case nlohmann::json::value_t::number_float:
        out.type_ = Type::Float;
        out.float_ = json.get<double>();
        break;
      case nlohmann::json::value_t::string:
      case nlohmann::json::value_t::binary:
        setText(out, keep(json.get_ref<const std::string&>(), true));
        break;
      case nlohmann::json::value_t::array: {
        const std::size_t first = elements_.size();
        for (const nlohmann::json& element : json) {
          ContentValue read;
          convert(element, read);
          elements_.push(read);
        }
        closeList(out, first);
        break;
      }
      case nlohmann::json::value_t::object: {
        const std::size_t first = members_.size();
        for (const auto& [key, member] : json.items()) {
          ContentValue read;
          convert(member, read);
          const std::string_view kept = keep(key, true);
          members_.push(Member{kept, keyOrder(kept, kept.size()), read});
        }
        closeObject(out, first);
        break;
      }
    }
  }

  ContentDocument& document_;
  JsonText::JsonScanner scan_;
  const char* const textEnd_;
  ContentDocument::Pile<ContentValue> elements_;
  ContentDocument::Pile<Member> members_;
};

std::shared_ptr<const ContentDocument> ContentDocument::Parse(std::string text, std::string& error) {
  std::shared_ptr<ContentDocument> document(new ContentDocument);
  document->text_ = std::move(text);
  if (document->text_.size() <= JsonText::kMaxBytes && ContentDocumentReader(*document).readText()) return document;
  // Not the quick way's to read: nlohmann's parser says what is wrong, or reads it (a number too
  // small for a double, bytes after a NUL).
  std::optional<nlohmann::json> read = JsonText::Parse(document->text_, error);
  if (!read) return nullptr;
  std::shared_ptr<ContentDocument> converted(new ContentDocument);
  converted->text_ = std::move(document->text_);
  ContentDocumentReader(*converted).readJson(*read);
  return converted;
}

std::shared_ptr<const ContentDocument> ContentDocument::FromJson(const nlohmann::json& value) {
  std::shared_ptr<ContentDocument> document(new ContentDocument);
  ContentDocumentReader(*document).readJson(value);
  return document;
}

}  // namespace platform
