/*
 * Fetches the public brand of the org named by the provider's key; a failed request becomes an
 * empty optional, so listeners see no brand rather than an error.
 */
#include "palvo/app/services/brand.h"

#include "palvo/app/services/api_provider.h"

namespace palvo::app {

FutureProvider<std::optional<api::PublicBrand>> publicBrandProvider(
    "publicBrandProvider", [](Ref& ref) -> Future<std::optional<api::PublicBrand>> {
      const std::string org = ref.key();
      return ref.read(apiProvider)
          ->orgs()
          .public_org_brand(org)
          .then([](const api::PublicBrand& brand) { return std::optional<api::PublicBrand>(brand); })
          .recover([](std::exception_ptr) { return std::optional<api::PublicBrand>(); });
    });

}  // namespace palvo::app
