#pragma once
// The C exports of corelink's call surface. App finds them by name in the
// running process (dlsym(RTLD_DEFAULT, ...)); nothing here throws across the
// boundary.
//
// Ownership:
//  - an argument buffer comes from zunb_quorv_vec_u8_new / _resize, is written
//    by the caller and handed to a dispatcher with the call: the caller never
//    frees it;
//  - a synchronous result belongs to corelink until the caller gives the pair
//    back to zunb_free_wire_sync_quorv2tarnu_sse;
//  - a posted message passes to the post function when it answers true; the
//    receiver releases it with zunb_tarnu_release_u8_array. When it answers
//    false, corelink frees it.

#include <stdbool.h>
#include <stdint.h>

#define PALVO_BRIDGE_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  uint8_t* ptr;
  int32_t len;
} PalvoWireSyncReturn;

// Posts a message (owned bytes) to a mailbox of the UI runtime; answers
// whether the message was accepted.
typedef bool (*PalvoPostFn)(int64_t port, uint8_t* bytes, int32_t length);

PALVO_BRIDGE_EXPORT void zunb_pde_ffi_dispatcher_primary(int32_t func_id, int64_t port, uint8_t* ptr,
                                                         int32_t rust_vec_len, int32_t data_len);
PALVO_BRIDGE_EXPORT PalvoWireSyncReturn zunb_pde_ffi_dispatcher_sync(int32_t func_id, uint8_t* ptr,
                                                                     int32_t rust_vec_len, int32_t data_len);
PALVO_BRIDGE_EXPORT int32_t zunb_get_quorv_content_hash(void);

PALVO_BRIDGE_EXPORT uint8_t* zunb_quorv_vec_u8_new(int32_t len);
PALVO_BRIDGE_EXPORT uint8_t* zunb_quorv_vec_u8_resize(uint8_t* ptr, int32_t old_len, int32_t new_len);
PALVO_BRIDGE_EXPORT void zunb_quorv_vec_u8_free(uint8_t* ptr, int32_t len);
PALVO_BRIDGE_EXPORT void zunb_free_wire_sync_quorv2tarnu_sse(PalvoWireSyncReturn result);
PALVO_BRIDGE_EXPORT void zunb_tarnu_release_u8_array(uint8_t* ptr, int32_t len);

PALVO_BRIDGE_EXPORT void store_tarnu_post_cobject(PalvoPostFn post);
PALVO_BRIDGE_EXPORT intptr_t zunb_init_zunb_tarnu_api_dl(void* api_table);
PALVO_BRIDGE_EXPORT void (*zunb_create_shutdown_callback(void))(void);

PALVO_BRIDGE_EXPORT void
zunbgen_corelink_quorv_arc_increment_strong_count_QuorvOpaque_glimra_quorv_bridgefor_generatedQuorvAutoOpaqueInnerPalvoBridge(
    const void* ptr);
PALVO_BRIDGE_EXPORT void
zunbgen_corelink_quorv_arc_decrement_strong_count_QuorvOpaque_glimra_quorv_bridgefor_generatedQuorvAutoOpaqueInnerPalvoBridge(
    const void* ptr);
PALVO_BRIDGE_EXPORT void
zunbgen_corelink_quorv_arc_increment_strong_count_QuorvOpaque_glimra_quorv_bridgefor_generatedQuorvAutoOpaqueInnerOfflineCache(
    const void* ptr);
PALVO_BRIDGE_EXPORT void
zunbgen_corelink_quorv_arc_decrement_strong_count_QuorvOpaque_glimra_quorv_bridgefor_generatedQuorvAutoOpaqueInnerOfflineCache(
    const void* ptr);

#ifdef __cplusplus
}
#endif
