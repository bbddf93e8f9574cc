// The shape every resource client shares: it holds the command's API session
// and runs one described operation per method, giving back the decoded
// payload, a page with its next cursor, or the converted error.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "api/client/group_client.h"
#include "api/models/record.h"
#include "api/runtime/run.h"
#include "clientlib/errors/errors.h"
#include "clientlib/session/session.h"
#include "clientlib/utils/next.h"
#include "platform/result.h"

namespace corvel::clientlib::clients {

// One page of a paged list: its records in the order received and the cursor
// of the next page ("" on the last page).
template <class T>
struct Page {
  api::models::NamedList<T> Items;
  std::string Next;
};

// Records per page that every paged list asks for.
inline constexpr int32_t kPageLimit = 50;

// An optional query value: absent for an empty text, so that it is not sent.
inline std::optional<std::string> Optional(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// The common base of the resource clients. A client is a plain value made
// per command right after its session; it keeps nothing between calls.
class ResourceClient {
 public:
  explicit ResourceClient(std::shared_ptr<session::Session> session)
      : session_(std::move(session)) {}

  const std::shared_ptr<session::Session>& session() const { return session_; }

 protected:
  // The network operations of the session's root client.
  const api::client::GroupClient& network() const { return *session_->Quarn->Network; }
  const api::client::GroupClient& geography() const { return *session_->Quarn->Geography; }

  // Submits `Op` on `area` with the session's token writer. The success
  // payload, or the failure converted by ToError (an error document becomes a
  // QuarnError; transport failures and time-outs pass unchanged).
  template <class Op>
  platform::Result<typename Op::Payload> Call(const api::client::GroupClient& area,
                                              const typename Op::Params& params) const {
    auto result =
        api::runtime::Submit<Op>(*area.transport, area.formats, &params, session_->Auth());
    if (!result) return errors::ToError(result.error());
    if (!result->Payload) return typename Op::Payload{};
    return std::move(*result->Payload);
  }

  // As Call for an operation whose success carries nothing the caller needs
  // (deletes): only whether it failed.
  template <class Op>
  platform::Status Do(const api::client::GroupClient& area,
                      const typename Op::Params& params) const {
    auto result =
        api::runtime::Submit<Op>(*area.transport, area.formats, &params, session_->Auth());
    if (!result) return errors::ToError(result.error());
    return {};
  }

  // As Call for a paged list: the page's records, taken from the page member
  // `items`, and the cursor of its next link. A page that can't be read as
  // one is a failure, as in PageOf: the list could not be continued.
  template <class Op, class T>
  platform::Result<Page<T>> ListPage(const api::client::GroupClient& area,
                                     const typename Op::Params& params,
                                     api::models::NamedList<T> Op::Payload::*items) const {
    auto payload = Call<Op>(area, params);
    if (!payload) return payload.error();
    return PageOf(std::move((*payload).*items), KeyOf(items), payload->Next);
  }

  // A page of `items`, read from the page's member `key`, with the cursor of
  // the page's `next` link. A member `key` that held no JSON array, or a link
  // without a usable cursor, is a failure: taken for the end of the list, it
  // would cut the list short.
  template <class T>
  static platform::Result<Page<T>> PageOf(api::models::NamedList<T> items, std::string_view key,
                                          const std::optional<api::models::Next>& next) {
    if (items.read_from_other_kind) return utils::PageListNotAnArray(key);
    auto cursor = utils::GetNext(next);
    if (!cursor) return cursor.error();
    return Page<T>{std::move(items), std::move(*cursor)};
  }

  // The JSON key of the record member `member`, from the record's member list.
  template <class R, class M>
  static std::string_view KeyOf(M R::*member) {
    std::string_view key;
    platform::record::Apply(
        [&](const auto&... m) {
          (
              [&] {
                if constexpr (std::is_same_v<decltype(m.member), M R::*>) {
                  if (m.member == member) key = m.key;
                }
              }(),
              ...);
        },
        R::kMembers);
    return key;
  }

 private:
  std::shared_ptr<session::Session> session_;
};

}  // namespace corvel::clientlib::clients
