#pragma once
// A content file as the loader reads it: the file's text kept whole, and its values in one flat
// list, texts as views of the file's text (only a text with escapes has a copy of its own). An
// object's members stand in the order of their keys, a key given twice holding its last value:
// the very values nlohmann's json (a std::map per object) reads from the text, of the same types
// (whole numbers a 64-bit integer holds as one, unsigned unless negative; any other number as the
// double nearest to it). The queries are spelled as nlohmann's, so the readers of JSON values
// (json_scalars.h) read both.
//
// Well-formed text nested at most JsonText::kMaxDepth deep is read in one pass over it; anything
// else goes to JsonText::Parse, which gives nlohmann's value or its message.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

class ContentValue {
 public:
  enum class Type : std::uint8_t { Null, Boolean, Unsigned, Integer, Float, String, Array, Object };

  Type type() const { return type_; }
  bool is_null() const { return type_ == Type::Null; }
  bool is_boolean() const { return type_ == Type::Boolean; }
  bool is_number() const { return type_ == Type::Unsigned || type_ == Type::Integer || type_ == Type::Float; }
  bool is_number_integer() const { return type_ == Type::Unsigned || type_ == Type::Integer; }
  bool is_number_unsigned() const { return type_ == Type::Unsigned; }
  bool is_number_float() const { return type_ == Type::Float; }
  bool is_string() const { return type_ == Type::String; }
  bool is_array() const { return type_ == Type::Array; }
  bool is_object() const { return type_ == Type::Object; }

  // As nlohmann counts: a list's elements, an object's members, nothing for null, one otherwise.
  std::size_t size() const {
    if (type_ == Type::Array || type_ == Type::Object) return count_;
    return type_ == Type::Null ? 0 : 1;
  }
  // A list's element or an object's member's value, by its place.
  const ContentValue& operator[](std::size_t index) const { return items_[index]; }
  // An object's member's key, by its place.
  std::string_view key(std::size_t index) const { return keys_[index]; }
  // The value of an object's key; null when there is none (or this is no object).
  const ContentValue* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }

  // What a range-for over a nlohmann value goes through: a list's elements, an object's values,
  // nothing for null, a value alone otherwise.
  const ContentValue* begin() const { return is_array() || is_object() ? items_ : this; }
  const ContentValue* end() const {
    if (is_array() || is_object()) return items_ + count_;
    return is_null() ? this : this + 1;
  }

  // A text's characters; only for a text.
  std::string_view text() const { return std::string_view(text_, count_); }
  // The value as that type, converted as nlohmann converts a number; only for a value of a kind
  // that holds it.
  template <class T>
  T get() const {
    if constexpr (std::is_same_v<T, bool>) {
      return boolean_;
    } else if constexpr (std::is_same_v<T, std::string>) {
      return std::string(text());
    } else {
      static_assert(std::is_arithmetic_v<T>);
      if (type_ == Type::Unsigned) return static_cast<T>(unsigned_);
      if (type_ == Type::Integer) return static_cast<T>(integer_);
      return static_cast<T>(float_);
    }
  }

  // The same value as nlohmann's json, for what only it does (messages that quote a value).
  nlohmann::json toJson() const;

 private:
  friend class ContentDocument;
  friend class ContentDocumentReader;

  Type type_ = Type::Null;
  std::uint32_t count_ = 0;  // a list's elements, an object's members, a text's bytes
  union {
    bool boolean_;
    std::uint64_t unsigned_ = 0;
    std::int64_t integer_;
    double float_;
    const char* text_;
    const ContentValue* items_;  // a list's or object's, side by side in the document
  };
  union {
    const std::string_view* keys_ = nullptr;  // an object's, in the order of its items
    std::uint64_t firstKey_;  // while the document is filled: the place of the first key
  };
};

class ContentDocument {
 public:
  // The document of a text, or null with `error` set to JsonText::Parse's message.
  static std::shared_ptr<const ContentDocument> Parse(std::string text, std::string& error);
  // The document of a value nlohmann's parser read.
  static std::shared_ptr<const ContentDocument> FromJson(const nlohmann::json& value);

  ContentDocument(const ContentDocument&) = delete;
  ContentDocument& operator=(const ContentDocument&) = delete;

  const ContentValue& root() const { return values_.back(); }
  // The text it was read from (empty for one made from nlohmann's json).
  const std::string& text() const { return text_; }

 private:
  friend class ContentDocumentReader;
  ContentDocument() = default;

  // A list filled at its end, many times over while a document is read, of values that are copied
  // as their bytes: its room is taken without filling it and made larger (by half as much again, at
  // least) only when it is full, so that adding an item is a copy and a count.
  template <class T>
  class Pile {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

   public:
    Pile() = default;
    Pile(const Pile&) = delete;
    Pile& operator=(const Pile&) = delete;
    ~Pile() {
      if (items_) std::allocator<T>().deallocate(items_, room_);
    }

    std::size_t size() const { return count_; }
    T* data() { return items_; }
    const T& back() const { return items_[count_ - 1]; }

    void reserve(std::size_t room) {
      if (room > room_) move(room);
    }
    void push(const T& item) {
      if (count_ == room_) grow(1);
      std::memcpy(static_cast<void*>(items_ + count_), &item, sizeof(T));
      ++count_;
    }
    // Adds `n` items left to be written, and gives the place of the first.
    T* extend(std::size_t n) {
      if (count_ + n > room_) grow(n);
      T* const first = items_ + count_;
      count_ += n;
      return first;
    }
    // Adds `n` items from `from`, which is not in this pile.
    void append(const T* from, std::size_t n) {
      if (count_ + n > room_) grow(n);
      if (n > 0) std::memcpy(static_cast<void*>(items_ + count_), from, n * sizeof(T));
      count_ += n;
    }
    // Drops the items from `n` on.
    void cut(std::size_t n) { count_ = n; }

   private:
    void grow(std::size_t more) { move(std::max(count_ + more, count_ + count_ / 2 + 16)); }
    void move(std::size_t room) {
      T* const items = std::allocator<T>().allocate(room);
      if (count_ > 0) std::memcpy(static_cast<void*>(items), items_, count_ * sizeof(T));
      if (items_) std::allocator<T>().deallocate(items_, room_);
      items_ = items;
      room_ = room;
    }

    T* items_ = nullptr;
    std::size_t room_ = 0;
    std::size_t count_ = 0;
  };

  std::string text_;
  Pile<ContentValue> values_;  // every container's items side by side; the root last
  Pile<std::string_view> keys_;  // every object's keys side by side
  std::deque<std::string> copies_;  // the texts that are not views of text_ (escaped ones)
};

}  // namespace platform
