# The OpenSSL functions that lexhound-pg's static libpq calls, for x86-64. Each jumps through its own
# entry, which at first leads to the loader: it saves the registers that carry arguments, asks
# LexhoundLoadOpenSSLFunction (PGLibraries.cpp) to load OpenSSL and find the function, which also
# fills the entry, restores the registers and jumps to the function, so the call goes on as if made to
# OpenSSL directly. Later calls jump straight to OpenSSL.

        .text

# NAME, its entry (first pointing at the loader's step below it) and its name for the loader.
        .macro lexhound_openssl_function name
        .pushsection .data
        .p2align 3
.Lentry_\name:
        .quad .Lload_\name
        .popsection
        .pushsection .rodata.str1.1, "aMS", @progbits, 1
.Lname_\name:
        .asciz "\name"
        .popsection
        .globl \name
        .type \name, @function
        .p2align 4
\name:
        jmp *.Lentry_\name(%rip)
.Lload_\name:
        leaq .Lentry_\name(%rip), %r10
        leaq .Lname_\name(%rip), %r11
        jmp lexhound_load_openssl_function
        .size \name, . - \name
        .endm

# Called with the entry in r10 and the name in r11 (registers that carry no arguments), the stack as
# the caller left it; every register that may carry an argument (and al, the count of vector registers
# of a variadic call) is kept for the function.
        .type lexhound_load_openssl_function, @function
        .p2align 4
lexhound_load_openssl_function:
        pushq %rbp
        movq %rsp, %rbp
        pushq %rdi
        pushq %rsi
        pushq %rdx
        pushq %rcx
        pushq %r8
        pushq %r9
        pushq %rax
        pushq %rax                      # keeps the stack aligned to 16 bytes for the call
        subq $128, %rsp
        movdqa %xmm0, 0(%rsp)
        movdqa %xmm1, 16(%rsp)
        movdqa %xmm2, 32(%rsp)
        movdqa %xmm3, 48(%rsp)
        movdqa %xmm4, 64(%rsp)
        movdqa %xmm5, 80(%rsp)
        movdqa %xmm6, 96(%rsp)
        movdqa %xmm7, 112(%rsp)
        movq %r10, %rdi
        movq %r11, %rsi
        call LexhoundLoadOpenSSLFunction
        movq %rax, %r11
        movdqa 0(%rsp), %xmm0
        movdqa 16(%rsp), %xmm1
        movdqa 32(%rsp), %xmm2
        movdqa 48(%rsp), %xmm3
        movdqa 64(%rsp), %xmm4
        movdqa 80(%rsp), %xmm5
        movdqa 96(%rsp), %xmm6
        movdqa 112(%rsp), %xmm7
        addq $128, %rsp
        popq %rax
        popq %rax
        popq %r9
        popq %r8
        popq %rcx
        popq %rdx
        popq %rsi
        popq %rdi
        popq %rbp
        jmp *%r11
        .size lexhound_load_openssl_function, . - lexhound_load_openssl_function

# What libpq and PostgreSQL's common code call.
        lexhound_openssl_function ASN1_STRING_get0_data
        lexhound_openssl_function ASN1_STRING_length
        lexhound_openssl_function BIO_clear_flags
        lexhound_openssl_function BIO_get_ex_data
        lexhound_openssl_function BIO_get_new_index
        lexhound_openssl_function BIO_int_ctrl
        lexhound_openssl_function BIO_meth_free
        lexhound_openssl_function BIO_meth_get_callback_ctrl
        lexhound_openssl_function BIO_meth_get_create
        lexhound_openssl_function BIO_meth_get_ctrl
        lexhound_openssl_function BIO_meth_get_destroy
        lexhound_openssl_function BIO_meth_get_gets
        lexhound_openssl_function BIO_meth_get_puts
        lexhound_openssl_function BIO_meth_new
        lexhound_openssl_function BIO_meth_set_callback_ctrl
        lexhound_openssl_function BIO_meth_set_create
        lexhound_openssl_function BIO_meth_set_ctrl
        lexhound_openssl_function BIO_meth_set_destroy
        lexhound_openssl_function BIO_meth_set_gets
        lexhound_openssl_function BIO_meth_set_puts
        lexhound_openssl_function BIO_meth_set_read
        lexhound_openssl_function BIO_meth_set_write
        lexhound_openssl_function BIO_new
        lexhound_openssl_function BIO_s_socket
        lexhound_openssl_function BIO_set_ex_data
        lexhound_openssl_function BIO_set_flags
        lexhound_openssl_function CRYPTO_memcmp
        lexhound_openssl_function ENGINE_by_id
        lexhound_openssl_function ENGINE_finish
        lexhound_openssl_function ENGINE_free
        lexhound_openssl_function ENGINE_init
        lexhound_openssl_function ENGINE_load_private_key
        lexhound_openssl_function ERR_clear_error
        lexhound_openssl_function ERR_get_error
        lexhound_openssl_function ERR_new
        lexhound_openssl_function ERR_reason_error_string
        lexhound_openssl_function ERR_set_debug
        lexhound_openssl_function ERR_set_error
        lexhound_openssl_function EVP_DigestFinal_ex
        lexhound_openssl_function EVP_DigestInit_ex
        lexhound_openssl_function EVP_DigestUpdate
        lexhound_openssl_function EVP_MD_CTX_free
        lexhound_openssl_function EVP_MD_CTX_new
        lexhound_openssl_function EVP_get_digestbyname
        lexhound_openssl_function EVP_md5
        lexhound_openssl_function EVP_sha1
        lexhound_openssl_function EVP_sha224
        lexhound_openssl_function EVP_sha256
        lexhound_openssl_function EVP_sha384
        lexhound_openssl_function EVP_sha512
        lexhound_openssl_function GENERAL_NAME_free
        lexhound_openssl_function HMAC_CTX_free
        lexhound_openssl_function HMAC_CTX_new
        lexhound_openssl_function HMAC_Final
        lexhound_openssl_function HMAC_Init_ex
        lexhound_openssl_function HMAC_Update
        lexhound_openssl_function OBJ_nid2sn
        lexhound_openssl_function OPENSSL_init_ssl
        lexhound_openssl_function OPENSSL_sk_num
        lexhound_openssl_function OPENSSL_sk_pop_free
        lexhound_openssl_function OPENSSL_sk_value
        lexhound_openssl_function RAND_bytes
        lexhound_openssl_function RAND_poll
        lexhound_openssl_function RAND_status
        lexhound_openssl_function SSL_CIPHER_get_bits
        lexhound_openssl_function SSL_CIPHER_get_name
        lexhound_openssl_function SSL_CTX_ctrl
        lexhound_openssl_function SSL_CTX_free
        lexhound_openssl_function SSL_CTX_get_cert_store
        lexhound_openssl_function SSL_CTX_load_verify_locations
        lexhound_openssl_function SSL_CTX_new
        lexhound_openssl_function SSL_CTX_set_default_passwd_cb
        lexhound_openssl_function SSL_CTX_set_default_passwd_cb_userdata
        lexhound_openssl_function SSL_CTX_set_options
        lexhound_openssl_function SSL_CTX_use_certificate_chain_file
        lexhound_openssl_function SSL_check_private_key
        lexhound_openssl_function SSL_clear_options
        lexhound_openssl_function SSL_connect
        lexhound_openssl_function SSL_ctrl
        lexhound_openssl_function SSL_free
        lexhound_openssl_function SSL_get1_peer_certificate
        lexhound_openssl_function SSL_get_current_cipher
        lexhound_openssl_function SSL_get_current_compression
        lexhound_openssl_function SSL_get_error
        lexhound_openssl_function SSL_get_version
        lexhound_openssl_function SSL_new
        lexhound_openssl_function SSL_pending
        lexhound_openssl_function SSL_read
        lexhound_openssl_function SSL_set_bio
        lexhound_openssl_function SSL_set_ex_data
        lexhound_openssl_function SSL_set_options
        lexhound_openssl_function SSL_set_verify
        lexhound_openssl_function SSL_shutdown
        lexhound_openssl_function SSL_use_PrivateKey
        lexhound_openssl_function SSL_use_PrivateKey_file
        lexhound_openssl_function SSL_write
        lexhound_openssl_function TLS_method
        lexhound_openssl_function X509_NAME_ENTRY_get_data
        lexhound_openssl_function X509_NAME_get_entry
        lexhound_openssl_function X509_NAME_get_index_by_NID
        lexhound_openssl_function X509_STORE_load_locations
        lexhound_openssl_function X509_STORE_set_flags
        lexhound_openssl_function X509_digest
        lexhound_openssl_function X509_free
        lexhound_openssl_function X509_get_ext_d2i
        lexhound_openssl_function X509_get_signature_info
        lexhound_openssl_function X509_get_subject_name

        .section .note.GNU-stack, "", @progbits
