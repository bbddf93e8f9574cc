// The image operations and the tags of an image over the loopback fake; the
// create answers 200, and the create and the update keep the Location header.
#include "operation_rows.h"

namespace corvel::api::compute_test {
namespace {

namespace c = client::compute;

// The rows cover the list, get, create, update and delete of images, and the check, add and remove
// of one tag; the create's success type is OK, with status 200.
TEST_F(ComputeOperations, Images) {
  auto image = std::make_shared<models::Image>();
  image->Name = "my-image";
  // Only the name and the file link are set, yet image_body also carries created_at in its zero
  // form, as the model writes it; keys come out in alphabetical order, and the body ends in a line
  // feed.
  image->File.emplace().Href = "cos://us-south/images/a.qcow2";
  const std::string image_body =
      "{\"created_at\":\"0001-01-01T00:00:00.000Z\",\"file\":{\"href\":"
      "\"cos://us-south/images/a.qcow2\"},\"name\":\"my-image\"}\n";
  // Generic helper that sets the same id and tag name on each of the three tag parameter types.
  auto tag = [](auto params) { return params.WithID("img-1").WithTagName("t1"); };
  // The list row's query keys come out sorted by name, not in the order they were set, and the
  // given limit 10 replaces the default 50; the update row has no body, so none is expected.
  Run({
      {Invoke(&Client::GetImages, c::GetImagesParams()
                                      .WithVisibility("public")
                                      .WithTag("linux")
                                      .WithStart("img-9")
                                      .WithLimit(10)),
       "GET", "/images", "/v1/images?limit=10&start=img-9&tag=linux&visibility=public", false, "",
       Records<c::GetImagesOK, c::GetImagesDefault, c::GetImagesDefault, c::GetImagesDefault>(
           200, {"getImages", "GetImages"}, "{}")},
      {Invoke(&Client::GetImagesID, c::GetImagesIDParams().WithID("img-1")), "GET", "/images/{id}",
       "/v1/images/img-1", false, "",
       Records<c::GetImagesIDOK, c::GetImagesIDDefault, c::GetImagesIDNotFound,
               c::GetImagesIDDefault>(200, {"getImagesId", "GetImagesID"}, kZeroCreatedAt)},
      {Invoke(&Client::PostImages, c::PostImagesParams().WithBody(image)), "POST", "/images",
       "/v1/images", true, image_body,
       Records<c::PostImagesOK, c::PostImagesBadRequest, c::PostImagesDefault,
               c::PostImagesDefault>(200, {"postImages", "PostImages"}, kZeroCreatedAt)},
      {Invoke(&Client::PatchImagesID, c::PatchImagesIDParams().WithID("img-1")), "PATCH",
       "/images/{id}", "/v1/images/img-1", false, "",
       Records<c::PatchImagesIDOK, c::PatchImagesIDBadRequest, c::PatchImagesIDNotFound,
               c::PatchImagesIDDefault>(200, {"patchImagesId", "PatchImagesID"}, kZeroCreatedAt)},
      {Invoke(&Client::DeleteImagesID, c::DeleteImagesIDParams().WithID("img-1")), "DELETE",
       "/images/{id}", "/v1/images/img-1", false, "",
       Records<c::DeleteImagesIDNoContent, c::DeleteImagesIDDefault, c::DeleteImagesIDNotFound,
               c::DeleteImagesIDDefault>(204, {"deleteImagesId", "DeleteImagesID"}, "{}")},
      {Invoke(&Client::GetImagesIDTags, c::GetImagesIDTagsParams().WithID("img-1")), "GET",
       "/images/{id}/tags", "/v1/images/img-1/tags", false, "",
       Records<c::GetImagesIDTagsOK, c::GetImagesIDTagsDefault, c::GetImagesIDTagsNotFound,
               c::GetImagesIDTagsDefault>(200, {"getImagesIdTags", "GetImagesIDTags"}, "{}")},
      {Invoke(&Client::GetImagesIDTagsTagName, tag(c::GetImagesIDTagsTagNameParams())), "GET",
       "/images/{id}/tags/{tag_name}", "/v1/images/img-1/tags/t1", false, "",
       Records<c::GetImagesIDTagsTagNameNoContent, c::GetImagesIDTagsTagNameDefault,
               c::GetImagesIDTagsTagNameNotFound, c::GetImagesIDTagsTagNameDefault>(
           204, {"getImagesIdTagsTagName", "GetImagesIDTagsTagName"}, "{}")},
      {Invoke(&Client::PutImagesIDTagsTagName, tag(c::PutImagesIDTagsTagNameParams())), "PUT",
       "/images/{id}/tags/{tag_name}", "/v1/images/img-1/tags/t1", false, "",
       Records<c::PutImagesIDTagsTagNameNoContent, c::PutImagesIDTagsTagNameBadRequest,
               c::PutImagesIDTagsTagNameNotFound, c::PutImagesIDTagsTagNameDefault>(
           204, {"putImagesIdTagsTagName", "PutImagesIDTagsTagName"}, "{}")},
      {Invoke(&Client::DeleteImagesIDTagsTagName, tag(c::DeleteImagesIDTagsTagNameParams())),
       "DELETE", "/images/{id}/tags/{tag_name}", "/v1/images/img-1/tags/t1", false, "",
       Records<c::DeleteImagesIDTagsTagNameNoContent, c::DeleteImagesIDTagsTagNameDefault,
               c::DeleteImagesIDTagsTagNameNotFound, c::DeleteImagesIDTagsTagNameDefault>(
           204, {"deleteImagesIdTagsTagName", "DeleteImagesIDTagsTagName"}, "{}")},
  });
}

// The create and the update keep the first Location value of their success
// answer (the header name in any letter case), or the empty text.
TEST_F(ComputeOperations, ImageCreateAndUpdateKeepTheLocationHeader) {
  // The two Location headers differ only in letter case; the lower-case one, listed first, is the
  // value expected to be kept.
  test::FakeResponse created = test::FakeResponse::Json(200, R"({"id":"img-2","name":"copy"})");
  created.headers = {{"location", "https://h/v1/images/img-2"}, {"Location", "https://h/other"}};
  server.SetHandler([&](const test::RecordedRequest&) { return created; });
  // With a null parameter record the create still succeeds and reads the payload id from the
  // answer.
  auto post = compute().PostImages(nullptr, Auth);
  ASSERT_TRUE(post.ok());
  EXPECT_EQ(post->Location, "https://h/v1/images/img-2");
  EXPECT_EQ(post->Payload->ID, "img-2");
  EXPECT_EQ(server.last_request().body, "");  // no body record, no body

  server.SetHandler([](const test::RecordedRequest&) {
    return test::FakeResponse::Json(200, R"({"name":"renamed"})");
  });
  // The update's record gets its id through SetID rather than the With chain, and it gets no body.
  c::PatchImagesIDParams patch;
  patch.SetID("img-2");
  auto patched = compute().PatchImagesID(&patch, Auth);
  ASSERT_TRUE(patched.ok());
  // This answer has no Location header, so the kept value is the empty text.
  EXPECT_EQ(patched->Location, "");
  EXPECT_EQ(patched->Payload->Name, "renamed");
  // Like the create, the update without a body record sends nothing.
  EXPECT_EQ(server.last_request().body, "");
}

// Empty filter strings are left out of the query, but an explicit limit of 0 is sent as limit=0
// rather than dropped or replaced by 50.
TEST_F(ComputeOperations, ImageListQueries) {
  ExpectSent(
      {
          {"no parameter record", InvokeWithoutRecord(&Client::GetImages), "/v1/images?limit=50"},
          {"empty filters",
           Invoke(&Client::GetImages,
                  c::GetImagesParams().WithStart("").WithTag("").WithVisibility("")),
           "/v1/images?limit=50"},
          {"limit 0",
           Invoke(&Client::GetImages, c::GetImagesParams().WithLimit(0).WithVisibility("private")),
           "/v1/images?limit=0&visibility=private"},
      },
      test::FakeResponse::Json(200, "{}"));
}

}  // namespace
}  // namespace corvel::api::compute_test
