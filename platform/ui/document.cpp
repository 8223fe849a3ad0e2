// Documents and views.
#include "platform/ui/document.h"

#include <algorithm>

#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "platform/ui/message_box.h"
#include "platform/res/resource_store.h"

namespace ui {

namespace {
// Counts how many times the contents were let go of; it starts at 0 and only ContentsReplaced
// raises it.
std::uint64_t g_contentsGeneration = 0;
// The text that a window opened on other contents wrote nothing (both string tables).
constexpr std::uint32_t kIdsContentsReplaced = 63901;
}  // namespace

std::uint64_t DocumentContentsGeneration() { return g_contentsGeneration; }

void TellContentsReplaced(Window* owner) {
  MessageBox(owner, res::LoadString(kIdsContentsReplaced), {}, MB_OK | MB_ICONEXCLAMATION);
}

// A window that read 3 on opening and sees 4 (the document was closed in between) gets false. An
// owner that is null or whose window is gone is passed on as null.
bool ContentsStillOpen(std::uint64_t generation, Window* owner) {
  if (generation == g_contentsGeneration) return true;
  TellContentsReplaced(owner != nullptr && owner->IsWindow() ? owner : nullptr);
  return false;
}

void Document::ContentsReplaced() { ++g_contentsGeneration; }

Document::Document() = default;

// The list is swapped out first: SetDocument(nullptr) calls RemoveView on this document, which
// then erases from an empty vector instead of the one being iterated.
Document::~Document() {
  std::vector<View*> views;
  views.swap(views_);
  for (View* v : views) v->SetDocument(nullptr);
}

bool Document::OnNewDocument() {
  DeleteContents();
  path_.clear();
  title_.clear();
  SetModifiedFlag(false);
  return true;
}

bool Document::OnOpenDocument(const std::string&) {
  DeleteContents();
  SetModifiedFlag(false);
  return true;
}

void Document::OnCloseDocument() {
  // The count rises before DeleteContents, so a window bound to the old contents sees the change
  // even if it checks during the deletion.
  ContentsReplaced();
  DeleteContents();
  SetModifiedFlag(false);
}

void Document::SetPathName(const std::string& path, bool addToRecent) {
  path_ = path;
  auto slash = path.find_last_of('/');
  // The title is the part after the last '/': "/data/a.edf" gives "a.edf". A path without a slash
  // is its own title.
  title_ = slash == std::string::npos ? path : path.substr(slash + 1);
  if (addToRecent && !path.empty())
    if (App* app = App::Current()) app->AddToRecentFileList(path);
}

void Document::UpdateAllViews(View* sender, std::intptr_t hint) {
  // Iterates a copy, so an OnUpdate that attaches or detaches views does not disturb the loop.
  std::vector<View*> views = views_;
  for (View* v : views)
    if (v != sender) v->OnUpdate(sender, hint);
}

void Document::AddView(View* view) {
  // A view already attached is not added twice.
  if (std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void Document::RemoveView(View* view) { views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end()); }

namespace {
// Holds every View constructed and not yet destroyed; frames check their active view against it
// before using it.
std::vector<const View*>& LiveViews() {
  static std::vector<const View*> views;
  return views;
}
}  // namespace

bool IsLiveView(const View* view) {
  auto& v = LiveViews();
  return std::find(v.begin(), v.end(), view) != v.end();
}

View::View() { LiveViews().push_back(this); }

View::~View() {
  auto& live = LiveViews();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (document_) document_->RemoveView(this);
}

bool View::CreateView(Window* parent, int id, const CreateContext& context, const Rect& rect) {
  SetDocument(context.currentDocument);
  return Create(parent, id, rect, true);
}

void View::SetDocument(Document* doc) {
  // Attaching to the same document is a no-op; otherwise the view leaves its old document before
  // joining the new one.
  if (document_ == doc) return;
  if (document_) document_->RemoveView(this);
  document_ = doc;
  if (document_) document_->AddView(this);
}

void View::OnUpdate(View*, std::intptr_t) { Invalidate(); }

std::intptr_t View::WindowProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) {
    // Only a view that is not already active is activated and focused; every click still reaches
    // Window::WindowProc.
    if (Frame* frame = GetParentFrame(); frame && frame->GetActiveView() != this) {
      frame->SetActiveView(this);
      SetFocus();
    }
  }
  return Window::WindowProc(msg, wParam, lParam);
}

bool View::OnCmdMsg(std::uint32_t id, CmdMode mode, CmdUI* cmdUI) {
  if (DispatchOwn(id, mode, cmdUI)) return true;
  return document_ && document_->OnCmdMsg(id, mode, cmdUI);
}

}  // namespace ui

namespace ui {
bool View::OnNotifyMsg(std::uint32_t id, int code) {
  if (DispatchOwnNotify(id, code)) return true;
  return document_ && document_->OnNotifyMsg(id, code);
}
}  // namespace ui
