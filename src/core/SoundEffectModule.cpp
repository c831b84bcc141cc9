// The desktop's event-sound library behind the first sound: the core library loads this
// module from its own folder when a sound is made, so that a host start links no audio
// library. It is plain C underneath and touches no network stack. Every call may wait on the
// sound server: the core library makes them on a thread of its own.

#include <atomic>
#include <canberra.h>
#include <cerrno>
#include <cstdlib>

namespace {

using DoneFn = void (*)(unsigned id, int error);

std::atomic<DoneFn> g_done { nullptr };

ca_context* context()
{
    static ca_context* const shared = []() -> ca_context* {
        ca_context* created = nullptr;
        if (CA_SUCCESS != ca_context_create(&created))
            return nullptr;
        ca_context_change_props(created, CA_PROP_APPLICATION_NAME, program_invocation_short_name, nullptr);
        return created;
    }();
    return shared;
}

void finished(ca_context*, uint32_t id, int error, void*)
{
    if (const DoneFn done = g_done.load())
        done(id, CA_ERROR_CANCELED == error ? CA_SUCCESS : error);
}

} // namespace

// Starts playing the WAV file at path as sound id; done(id, error) follows exactly once, from
// any thread, when it ended (0: played or cancelled). Returns 0, or the error when it cannot
// start (then done is not called).
extern "C" __attribute__((visibility("default"))) int dialupSoundPlay(
    unsigned id, const char* path, DoneFn done)
{
    g_done.store(done);
    ca_context* ctx = context();
    if (nullptr == ctx)
        return CA_ERROR_OOM;
    ca_proplist* props = nullptr;
    if (CA_SUCCESS != ca_proplist_create(&props))
        return CA_ERROR_OOM;
    ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, path);
    ca_proplist_sets(props, CA_PROP_MEDIA_ROLE, "event");
    const int rc = ca_context_play_full(ctx, id, props, &finished, nullptr);
    ca_proplist_destroy(props);
    return rc;
}

extern "C" __attribute__((visibility("default"))) void dialupSoundCancel(unsigned id)
{
    if (ca_context* ctx = context())
        ca_context_cancel(ctx, id);
}
