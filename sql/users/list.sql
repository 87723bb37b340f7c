-- needs: users.view
SELECT id, employee_id, name, role_id, is_super_admin, is_active, created_at, last_login FROM users ORDER BY created_at DESC
