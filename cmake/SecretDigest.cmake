# Secrets reach the binary only as salted, iterated SHA-256 digests; SecretDigest.cpp computes the
# same digest of what the operator types. The salt is drawn once per build folder.
set(SECRET_DIGEST_ROUNDS 50000)
if(NOT DEFINED CACHE{SECRET_SALT})
  string(RANDOM LENGTH 32 salt)
  set(SECRET_SALT "${salt}" CACHE INTERNAL "Salt of the secret digests")
endif()

function(secret_digest out_var secret)
  string(SHA256 digest "${SECRET_SALT}${secret}")
  foreach(round RANGE 2 ${SECRET_DIGEST_ROUNDS})
    string(SHA256 digest "${SECRET_SALT}${digest}")
  endforeach()
  set(${out_var} "${digest}" PARENT_SCOPE)
endfunction()

secret_digest(ACCESS_PASSWORD_DIGEST "${ACCESS_PASSWORD}")
secret_digest(SERVICE_CODE_DIGEST "${SERVICE_CODE}")
